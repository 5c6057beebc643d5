#pragma once

#include "platform/PlatformServices.hpp"
#include "platform/fake/FakeAutostart.hpp"
#include "platform/fake/FakeClipboard.hpp"
#include "platform/fake/FakeDesktopLauncher.hpp"
#include "platform/fake/FakeEventPoster.hpp"
#include "platform/fake/FakeHotkeyService.hpp"
#include "platform/fake/FakeKeyboardTap.hpp"
#include "platform/fake/FakePanelWindowing.hpp"
#include "platform/fake/FakePermissionProbe.hpp"
#include "platform/fake/FakePowerAssertions.hpp"
#include "platform/fake/FakePreferenceStore.hpp"
#include "platform/fake/FakeRecordingCapture.hpp"
#include "platform/fake/FakeScreenCapture.hpp"
#include "platform/fake/FakeScreens.hpp"
#include "platform/fake/FakeSecureInputProbe.hpp"
#include "platform/fake/FakeTrayHider.hpp"
#include "platform/fake/FakeWindowServer.hpp"
#include "platform/fake/FakeWindowThumbnails.hpp"

namespace qm {

// The whole in-memory desktop: the services to hand over, and each fake still reachable
// after they are handed over (the pointers live as long as whoever takes `services`).
struct FakePlatform {
    PlatformServices services;
    FakeHotkeyService* hotkeys = nullptr;
    FakeScreens* screens = nullptr;
    FakeClipboard* clipboard = nullptr;
    FakeClipboard* primarySelection = nullptr;
    FakeDesktopLauncher* launcher = nullptr;
    FakeAutostart* autostart = nullptr;
    FakePreferenceStore* preferences = nullptr;
    FakePermissionProbe* permissionProbe = nullptr;
    FakePanelWindowing* panelWindowing = nullptr;
    FakeWindowServer* windowServer = nullptr;
    FakeRecordingCapture* recordingCapture = nullptr;
    FakeWindowThumbnails* windowThumbnails = nullptr;
    FakeEventPoster* eventPoster = nullptr;
    FakeKeyboardTap* keyboardTap = nullptr;
    FakeSecureInputProbe* secureInput = nullptr;
    FakeScreenCapture* screenCapture = nullptr;
    FakePowerAssertions* powerAssertions = nullptr;
    FakeTrayHider* trayHider = nullptr;
};

// Every service a fake; no screens, no windows, no permission granted.
FakePlatform makeFakePlatform();

} // namespace qm
