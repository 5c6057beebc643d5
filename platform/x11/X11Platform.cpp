#include "platform/x11/X11Platform.hpp"

#include "platform/x11/SettingsUserDefaults.hpp"
#include "platform/x11/X11HotkeyService.hpp"
#include "platform/x11/X11PanelWindowing.hpp"
#include "platform/x11/X11Pasteboard.hpp"
#include "platform/x11/X11PermissionProbe.hpp"
#include "platform/x11/X11Screens.hpp"
#include "platform/x11/X11WindowServer.hpp"
#include "platform/x11/X11Workspace.hpp"
#include "platform/x11/XdgAutostartLoginItems.hpp"

namespace qm {

PlatformServices makeX11Platform()
{
    PlatformServices services;
    services.hotkeys = std::make_unique<X11HotkeyService>();
    services.screens = std::make_unique<X11Screens>();
    services.pasteboard = std::make_unique<X11Pasteboard>();
    services.workspace = std::make_unique<X11Workspace>();
    services.loginItems = std::make_unique<XdgAutostartLoginItems>();
    services.userDefaults = std::make_unique<SettingsUserDefaults>();
    services.permissionProbe = std::make_unique<X11PermissionProbe>();
    services.panelWindowing = std::make_unique<X11PanelWindowing>();
    services.windowServer = std::make_unique<X11WindowServer>();
    return services;
}

} // namespace qm
