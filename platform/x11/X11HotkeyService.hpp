#pragma once

#include "platform/HotkeyService.hpp"
#include "platform/x11/X11Connection.hpp"
#include "platform/x11/X11KeyboardMap.hpp"

#include <QAbstractNativeEventFilter>
#include <QTimer>
#include <map>
#include <set>
#include <vector>

namespace qm {

// System hot keys as passive key grabs on the root window, one per lock-key variant,
// read from Qt's own X connection on the main thread. Each grab freezes the keyboard at
// its press (keys typed next wait in the server), so that what the hot key brings up can
// take them over; it lets them go on at once unless asked to hold them. While a window of ours holds the
// keyboard (a panel's active grab), a press of a hot key comes to that window instead of
// the root: it is taken the same way, and neither it, nor its repeats (also once its
// modifiers are up), nor its release reaches the window.
class X11HotkeyService final : public HotkeyService, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit X11HotkeyService(QObject* parent = nullptr);
    ~X11HotkeyService() override;

    std::optional<HotkeyGrabRefusal> grab(std::uint32_t id, std::uint32_t keyCode, std::uint32_t modifiers) override;
    void release(std::uint32_t id) override;
    void abandonGrabs() override { grabs_.clear(); }
    void setSuspended(bool suspended) override;
    bool isSuspended() const override { return suspended_; }
    void setHoldingKeysAfterPress(bool holding) override;
    std::optional<std::uint32_t> keyCodeForNativeScanCode(std::uint32_t nativeScanCode) const override;

    // Carbon modifier bits to the X modifier mask (Command = Super on Mod4, Option =
    // Alt on Mod1); other bits are dropped.
    static std::uint16_t xModifierMask(std::uint32_t carbonModifiers);

private:
    struct Grab {
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        xcb_keycode_t keycode = 0;
        std::uint16_t mask = 0;
        bool held = false; // the grabs are in place on the server
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    std::optional<HotkeyGrabRefusal> resolve(Grab& grab) const;
    std::optional<HotkeyGrabRefusal> grabOnServer(const Grab& grab);
    void ungrabOnServer(const Grab& grab);
    // With the lock variants of the keyboard map the grab was taken under.
    void ungrabOnServer(const Grab& grab, const std::vector<std::uint16_t>& lockVariants);
    void keyboardChanged();
    // Drops the keys no longer down from keysDown_; stops watching once none is left.
    void forgetReleasedKeys();
    void watchRelease();
    // The keys after a hot key's press, held back by its grab, go on.
    void letKeysGo();

    std::optional<x11::Connection> connection_;
    x11::KeyboardMap keyboard_;
    std::map<std::uint32_t, Grab> grabs_;
    // The keys of hot keys pressed and not yet let go: each press of one is a repeat, with
    // its modifiers or without, and neither it nor its release reaches a window.
    std::set<xcb_keycode_t> keysDown_;
    // Whoever holds the keyboard may let go of it before such a key comes up, and the
    // release then goes to another client, unseen: the keyboard is asked meanwhile.
    QTimer releaseWatch_;
    // Keys the keyboard said were up while still in keysDown_. Its answer is newer than
    // the events not read yet: a repeat and a release of such a key may still come, and
    // are the hot key's all the same.
    std::set<xcb_keycode_t> releasedUnseen_;
    struct KeyRelease {
        xcb_keycode_t key = 0;
        xcb_timestamp_t time = 0;
        bool ofHotkey = false; // a key of keysDown_
    };
    KeyRelease lastRelease_;
    std::uint8_t xkbEventBase_ = 0;
    bool suspended_ = false;
    bool refreshPending_ = false;
    bool holdingKeysAfterPress_ = false;
};

} // namespace qm
