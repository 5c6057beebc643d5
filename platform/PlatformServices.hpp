#pragma once

#include "platform/Autostart.hpp"
#include "platform/Clipboard.hpp"
#include "platform/DesktopLauncher.hpp"
#include "platform/EventPoster.hpp"
#include "platform/HotkeyService.hpp"
#include "platform/KeyboardTap.hpp"
#include "platform/PanelWindowing.hpp"
#include "platform/PermissionProbe.hpp"
#include "platform/PowerAssertions.hpp"
#include "platform/PreferenceStore.hpp"
#include "platform/RecordingCapture.hpp"
#include "platform/ScreenCapture.hpp"
#include "platform/Screens.hpp"
#include "platform/SecureInputProbe.hpp"
#include "platform/TrayHider.hpp"
#include "platform/WindowServer.hpp"
#include "platform/WindowThumbnails.hpp"

#include <memory>

namespace qm {

// One backend of every desktop service, owned together (the application makes the X11
// set once at start-up; tests put fakes in).
struct PlatformServices {
    std::unique_ptr<HotkeyService> hotkeys;
    std::unique_ptr<Screens> screens;
    std::unique_ptr<Clipboard> clipboard;
    // PRIMARY, lent to the terminals that paste it.
    std::unique_ptr<Clipboard> primarySelection;
    std::unique_ptr<DesktopLauncher> launcher;
    std::unique_ptr<Autostart> autostart;
    std::unique_ptr<PreferenceStore> preferences;
    std::unique_ptr<PermissionProbe> permissionProbe;
    std::unique_ptr<PanelWindowing> panelWindowing;
    std::unique_ptr<WindowServer> windowServer;         // may be absent in tests that need no windows
    std::unique_ptr<WindowThumbnails> windowThumbnails; // may be absent in tests that need no windows
    std::unique_ptr<ScreenCapture> screenCapture;
    std::unique_ptr<RecordingCapture> recordingCapture;
    std::unique_ptr<EventPoster> eventPoster;
    std::unique_ptr<KeyboardTap> keyboardTap;
    // After the tap and the panels it asks about, so that it goes first.
    std::unique_ptr<SecureInputProbe> secureInput;
    std::unique_ptr<PowerAssertions> powerAssertions;
    std::unique_ptr<TrayHider> trayHider;
};

} // namespace qm
