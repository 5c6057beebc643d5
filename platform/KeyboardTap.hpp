#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QStringView>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qm {

// The keys listeners tell apart by what they do; every other key is `other` and says
// what it typed through its text.
enum class TapKey : std::uint8_t {
    other,
    backspace,
    escape,
    left,
    right,
    up,
    down,
    home,
    end,
    pageUp,
    pageDown,
    forwardDelete,
};

// The modifiers held when the key went down (not counting the key itself).
struct TapModifiers {
    bool shift = false;
    bool control = false;
    bool option = false;  // Alt; AltGr (the third-level shift) is not Option
    bool command = false; // Super
    bool operator==(const TapModifiers&) const = default;
};

// One key going down or up anywhere on the desktop, in the user's keyboard layout.
struct TapKeyEvent {
    static constexpr int maxTextUnits = 32;

    bool pressed = true;
    std::uint32_t nativeKeyCode = 0; // the X key code
    std::uint32_t time = 0;          // server time in milliseconds
    TapKey key = TapKey::other;
    TapModifiers modifiers;
    // What a press typed (at most 32 UTF-16 units); empty for releases, keys that type
    // nothing and the dead keys of a sequence still being composed.
    std::array<char16_t, maxTextUnits> textUnits{};
    int textLength = 0;

    QStringView text() const { return QStringView(textUnits.data(), textLength); }
};

// A mouse button going down or up: 1 left, 2 middle, 3 right, 4 to 7 the wheel.
struct TapButtonEvent {
    bool pressed = true;
    int button = 0;
    QPointF position; // desktop coordinates, origin top-left, device-independent pixels
    std::uint32_t time = 0;
};

// The pointer moved; `buttons` holds bit (n - 1) for every button n still down.
struct TapPointerMotion {
    QPointF position;
    std::uint32_t buttons = 0;
    std::uint32_t time = 0;
};

// Sees the keys and mouse buttons of every application without taking or delaying any
// of them, and the pointer's movement for subscribers that ask for it. Listening starts
// with the first subscription and ends with the last; handlers run on the main thread,
// in subscription order. Main thread only.
class KeyboardTap : public QObject {
    Q_OBJECT
public:
    enum class MotionInterest : std::uint8_t {
        none,
        whileButtonHeld, // only while button 1, 2 or 3 is down (drags)
        always,
    };

    struct Handlers {
        std::function<void(const TapKeyEvent&)> key;
        std::function<void(const TapButtonEvent&)> button;
        std::function<void(const TapPointerMotion&)> motion;
        MotionInterest motionInterest = MotionInterest::none;
    };

    // Ends its subscription when destroyed (also after the tap is gone).
    class Subscription {
    public:
        ~Subscription();
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;

    private:
        friend class KeyboardTap;
        Subscription(KeyboardTap* tap, std::uint64_t id) : tap_(tap), id_(id) { }
        QPointer<KeyboardTap> tap_;
        std::uint64_t id_;
    };

    using QObject::QObject;
    ~KeyboardTap() override = default;

    [[nodiscard]] std::unique_ptr<Subscription> subscribe(Handlers handlers);
    int subscriberCount() const;

    // Events are flowing: someone subscribed and the desktop lets us listen.
    virtual bool isListening() const = 0;

signals:
    void listeningChanged(bool listening);

protected:
    // The backend starts or stops listening; the pointer's movement is wanted as said.
    virtual void setWanted(bool listen, MotionInterest motion) = 0;

    void deliver(const TapKeyEvent& event);
    void deliver(const TapButtonEvent& event);
    void deliver(const TapPointerMotion& motion);

private:
    struct Entry {
        std::uint64_t id = 0;
        Handlers handlers;
        bool removed = false;
    };

    void unsubscribe(std::uint64_t id);
    void updateWanted();
    void compact();
    template <typename Event, typename Pick> void dispatch(const Event& event, Pick pick);

    std::vector<Entry> entries_;
    std::vector<Entry> arriving_; // subscribed during a dispatch
    std::uint64_t nextID_ = 1;
    int dispatching_ = 0;
};

} // namespace qm
