#pragma once

#include "platform/KeyboardTap.hpp"

#include <QString>

namespace qm {

// In memory: a test types keys and clicks buttons; listening is refused when told.
class FakeKeyboardTap final : public KeyboardTap {
    Q_OBJECT
public:
    using KeyboardTap::KeyboardTap;

    bool isListening() const override { return listening_; }

    // The desktop refuses to let us listen (no RECORD extension, no display).
    void setRefused(bool refused);

    // One key press (and its release) typing `text`, with modifiers and a named key.
    void type(const QString& text, TapModifiers modifiers = {}, TapKey key = TapKey::other,
              std::uint32_t nativeKeyCode = 0);
    // A named key that types nothing (BackSpace, arrows...).
    void press(TapKey key, TapModifiers modifiers = {}, std::uint32_t nativeKeyCode = 0);
    // Every character of the text as its own key press, as a person types.
    void typeEach(const QString& text);
    void send(const TapKeyEvent& event) { deliver(event); }
    void click(int button, QPointF position = {});
    void send(const TapButtonEvent& event) { deliver(event); }
    void move(QPointF position, std::uint32_t buttons);

    MotionInterest motionInterest() const { return motion_; }
    int startCount() const { return starts_; }

protected:
    void setWanted(bool listen, MotionInterest motion) override;

private:
    bool refused_ = false;
    bool wanted_ = false;
    bool listening_ = false;
    MotionInterest motion_ = MotionInterest::none;
    int starts_ = 0;
};

} // namespace qm
