/*
 * Turns simulated typing, clicks and pointer moves into the events a keyboard listener would
 * deliver. Listening is on only while it is both wanted and not refused, and these simulated
 * inputs are dropped while it is off. A key or click is delivered as a press followed by its
 * release.
 */
#include "platform/fake/FakeKeyboardTap.hpp"

#include "core/Engines/GraphemeScanner.hpp"

namespace qm {

void FakeKeyboardTap::setWanted(bool listen, MotionInterest motion)
{
    wanted_ = listen;
    motion_ = motion;
    const bool listening = listen && !refused_;
    // Counts only the change from off to on, so asking again while listening, perhaps with another
    // motion interest, adds no start and emits no signal.
    if (listening && !listening_) {
        ++starts_;
    }
    if (listening != listening_) {
        listening_ = listening;
        emit listeningChanged(listening);
    }
}

void FakeKeyboardTap::setRefused(bool refused)
{
    refused_ = refused;
    // Replays the last request, so lifting a refusal starts listening again if it was still
    // wanted, without the caller asking anew.
    setWanted(wanted_, motion_);
}

void FakeKeyboardTap::type(const QString& text, TapModifiers modifiers, TapKey key, std::uint32_t nativeKeyCode)
{
    if (!listening_) {
        return;
    }
    TapKeyEvent event;
    event.key = key;
    event.modifiers = modifiers;
    event.nativeKeyCode = nativeKeyCode;
    // Text longer than the event's fixed array is cut to maxTextUnits UTF-16 units, which keeps
    // the copy below within bounds.
    event.textLength = static_cast<int>(std::min<qsizetype>(text.size(), TapKeyEvent::maxTextUnits));
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), event.textLength, event.textUnits.begin());
    deliver(event);
    event.pressed = false;
    // The release carries the same key and modifiers but zero length, so the text is not counted
    // twice.
    event.textLength = 0;
    deliver(event);
}

void FakeKeyboardTap::press(TapKey key, TapModifiers modifiers, std::uint32_t nativeKeyCode)
{
    type(QString(), modifiers, key, nativeKeyCode);
}

void FakeKeyboardTap::typeEach(const QString& text)
{
    GraphemeScanner scanner;
    scanner.forEach(text, [this](QStringView character) { type(character.toString()); });
}

void FakeKeyboardTap::click(int button, QPointF position)
{
    if (!listening_) {
        return;
    }
    deliver(TapButtonEvent{true, button, position, 0});
    deliver(TapButtonEvent{false, button, position, 0});
}

void FakeKeyboardTap::move(QPointF position, std::uint32_t buttons)
{
    // Motion needs a stated interest as well as listening; clicks need only listening.
    if (listening_ && motion_ != MotionInterest::none) {
        deliver(TapPointerMotion{position, buttons, 0});
    }
}

} // namespace qm
