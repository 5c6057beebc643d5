/*
 * Builds the X11 backends and hands them over as one set of services. Most are independent of each
 * other, but the launcher uses the window server and the secure input probe uses both the keyboard
 * tap and the panel windowing, so those must be made first.
 */
#include "platform/x11/X11Platform.hpp"

#include "platform/x11/DBusPowerAssertions.hpp"
#include "platform/x11/QSettingsPreferenceStore.hpp"
#include "platform/x11/X11Clipboard.hpp"
#include "platform/x11/X11DesktopLauncher.hpp"
#include "platform/x11/X11EventPoster.hpp"
#include "platform/x11/X11HotkeyService.hpp"
#include "platform/x11/X11KeyboardTap.hpp"
#include "platform/x11/X11PanelWindowing.hpp"
#include "platform/x11/X11PermissionProbe.hpp"
#include "platform/x11/X11RecordingCapture.hpp"
#include "platform/x11/X11ScreenCapture.hpp"
#include "platform/x11/X11Screens.hpp"
#include "platform/x11/X11SecureInputProbe.hpp"
#include "platform/x11/X11TrayHider.hpp"
#include "platform/x11/X11WindowServer.hpp"
#include "platform/x11/X11WindowThumbnails.hpp"
#include "platform/x11/XdgAutostart.hpp"

namespace qm {

PlatformServices makeX11Platform()
{
    PlatformServices services;
    services.hotkeys = std::make_unique<X11HotkeyService>();
    services.screens = std::make_unique<X11Screens>();
    services.clipboard = std::make_unique<X11Clipboard>();
    // The same class serves both selections; this instance is bound to the primary one, the other
    // to its default.
    services.primarySelection = std::make_unique<X11Clipboard>(ClipboardSelection::primary);
    services.windowServer = std::make_unique<X11WindowServer>();
    // Read off the main thread while the rest starts; the first lookup waits for it.
    auto applications = std::make_shared<DesktopEntryIndex>();
    applications->refreshInBackground();
    // The launcher shares ownership of the index but gets only a plain pointer to the window
    // server, which stays owned by the services.
    services.launcher = std::make_unique<X11DesktopLauncher>(std::move(applications), services.windowServer.get());
    services.autostart = std::make_unique<XdgAutostart>();
    services.preferences = std::make_unique<QSettingsPreferenceStore>();
    services.permissionProbe = std::make_unique<X11PermissionProbe>();
    services.panelWindowing = std::make_unique<X11PanelWindowing>();
    services.screenCapture = std::make_unique<X11ScreenCapture>();
    services.recordingCapture = std::make_unique<X11RecordingCapture>();
    services.windowThumbnails = std::make_unique<X11WindowThumbnails>();
    services.eventPoster = std::make_unique<X11EventPoster>();
    // Held under its concrete type for now, because the probe takes it by reference. Moving the
    // pointer into the services afterwards leaves the object at the same address, so that
    // reference stays good.
    auto tap = std::make_unique<X11KeyboardTap>();
    services.secureInput = std::make_unique<X11SecureInputProbe>(*tap, services.panelWindowing.get());
    services.keyboardTap = std::move(tap);
    services.powerAssertions = std::make_unique<DBusPowerAssertions>();
    services.trayHider = std::make_unique<X11TrayHider>();
    return services;
}

} // namespace qm
