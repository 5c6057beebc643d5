/*
 * Builds a complete set of fake services and keeps a typed pointer to each one. Ownership goes
 * into the services struct, while the raw pointers let a test steer the fakes afterwards. The last
 * step wires the event poster to the two clipboards, so a posted paste makes the matching one
 * serve its content.
 */
#include "platform/fake/FakePlatform.hpp"

#include <QPointer>

namespace qm {

namespace {

template <typename Fake, typename Service> Fake* install(std::unique_ptr<Service>& slot)
{
    auto fake = std::make_unique<Fake>();
    // The typed pointer must be taken before the move, since the slot only knows the service
    // interface and the local pointer is empty afterwards.
    Fake* raw = fake.get();
    slot = std::move(fake);
    return raw;
}

} // namespace

FakePlatform makeFakePlatform()
{
    FakePlatform fake;
    PlatformServices& s = fake.services;
    fake.hotkeys = install<FakeHotkeyService>(s.hotkeys);
    fake.screens = install<FakeScreens>(s.screens);
    fake.clipboard = install<FakeClipboard>(s.clipboard);
    fake.primarySelection = install<FakeClipboard>(s.primarySelection);
    fake.launcher = install<FakeDesktopLauncher>(s.launcher);
    fake.autostart = install<FakeAutostart>(s.autostart);
    fake.preferences = install<FakePreferenceStore>(s.preferences);
    fake.permissionProbe = install<FakePermissionProbe>(s.permissionProbe);
    fake.panelWindowing = install<FakePanelWindowing>(s.panelWindowing);
    fake.windowServer = install<FakeWindowServer>(s.windowServer);
    fake.recordingCapture = install<FakeRecordingCapture>(s.recordingCapture);
    fake.windowThumbnails = install<FakeWindowThumbnails>(s.windowThumbnails);
    fake.eventPoster = install<FakeEventPoster>(s.eventPoster);
    fake.keyboardTap = install<FakeKeyboardTap>(s.keyboardTap);
    fake.secureInput = install<FakeSecureInputProbe>(s.secureInput);
    fake.screenCapture = install<FakeScreenCapture>(s.screenCapture);
    fake.powerAssertions = install<FakePowerAssertions>(s.powerAssertions);
    fake.trayHider = install<FakeTrayHider>(s.trayHider);
    // The focused application fetches the selection its chord pastes.
    fake.eventPoster->onPaste = [poster = fake.eventPoster, clipboard = QPointer<FakeClipboard>(fake.clipboard),
                                 primary = QPointer<FakeClipboard>(fake.primarySelection)] {
        // The poster is captured as a plain pointer because it holds this callback itself, whereas
        // the clipboards are separate objects and need guarded pointers.
        const QPointer<FakeClipboard>& pasted =
            poster->lastPaste().selection == ClipboardSelection::primary ? primary : clipboard;
        // A QPointer turns null once its clipboard is destroyed, so a paste after that does
        // nothing.
        if (pasted)
            pasted->serve();
    };
    return fake;
}

} // namespace qm
