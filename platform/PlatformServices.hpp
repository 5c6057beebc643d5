#pragma once

#include "platform/HotkeyService.hpp"
#include "platform/LoginItems.hpp"
#include "platform/PanelWindowing.hpp"
#include "platform/Pasteboard.hpp"
#include "platform/PermissionProbe.hpp"
#include "platform/Screens.hpp"
#include "platform/UserDefaults.hpp"
#include "platform/WindowServer.hpp"
#include "platform/Workspace.hpp"

#include <memory>

namespace qm {

// One backend of every desktop service, owned together (the application makes the X11
// set once at start-up; tests put fakes in).
struct PlatformServices {
    std::unique_ptr<HotkeyService> hotkeys;
    std::unique_ptr<Screens> screens;
    std::unique_ptr<Pasteboard> pasteboard;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<LoginItems> loginItems;
    std::unique_ptr<UserDefaults> userDefaults;
    std::unique_ptr<PermissionProbe> permissionProbe;
    std::unique_ptr<PanelWindowing> panelWindowing;
    std::unique_ptr<WindowServer> windowServer; // may be absent in tests that need no windows
};

} // namespace qm
