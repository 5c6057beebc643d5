#include "platform/x11/X11HotkeyService.hpp"
#include "platform/x11/XcbReply.hpp"

#include "platform/KeyPositions.hpp"

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <vector>

namespace qm {

namespace {

constexpr std::uint32_t commandBit = 0x100;
constexpr std::uint32_t shiftBit = 0x200;
constexpr std::uint32_t optionBit = 0x800;
constexpr std::uint32_t controlBit = 0x1000;
constexpr std::uint16_t chordMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
constexpr std::uint8_t xkbNewKeyboardNotify = 0;
constexpr std::uint8_t xkbMapNotify = 1;
constexpr int releaseWatchMs = 30;

QString reasonFor(std::int32_t status)
{
    switch (status) {
    case HotkeyGrabRefusal::noKeyOnLayout:
        return QStringLiteral("not on the current keyboard layout");
    case HotkeyGrabRefusal::noDisplay:
        return QStringLiteral("needs an X11 session");
    case HotkeyGrabRefusal::unknownKeyCode:
        return QStringLiteral("not usable system-wide");
    case XCB_ACCESS:
        return QStringLiteral("used by another application");
    default:
        return QStringLiteral("refused by the X server, error %1").arg(status);
    }
}

HotkeyGrabRefusal refusal(std::int32_t status) { return HotkeyGrabRefusal{status, reasonFor(status)}; }

} // namespace

X11HotkeyService::X11HotkeyService(QObject* parent) : HotkeyService(parent), connection_(x11::qtConnection())
{
    qRegisterMetaType<HotkeyGrabRefusal>();
    if (!connection_) {
        return;
    }
    keyboard_ = x11::KeyboardMap::fetch(connection_->xcb);
    const char name[] = "XKEYBOARD";
    std::unique_ptr<xcb_query_extension_reply_t, FreeDeleter> xkb(xcb_query_extension_reply(
        connection_->xcb, xcb_query_extension(connection_->xcb, sizeof name - 1, name), nullptr));
    if (xkb && xkb->present) {
        xkbEventBase_ = xkb->first_event;
    }
    releaseWatch_.setInterval(releaseWatchMs);
    connect(&releaseWatch_, &QTimer::timeout, this, &X11HotkeyService::forgetReleasedKeys);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotkeyService::~X11HotkeyService()
{
    if (!connection_) {
        return;
    }
    if (auto* app = QCoreApplication::instance()) {
        app->removeNativeEventFilter(this);
    }
    for (const auto& [id, grab] : grabs_) {
        if (grab.held) {
            ungrabOnServer(grab);
        }
    }
    xcb_flush(connection_->xcb);
}

std::uint16_t X11HotkeyService::xModifierMask(std::uint32_t carbonModifiers)
{
    std::uint16_t mask = 0;
    if (carbonModifiers & commandBit) {
        mask |= XCB_MOD_MASK_4;
    }
    if (carbonModifiers & shiftBit) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    if (carbonModifiers & optionBit) {
        mask |= XCB_MOD_MASK_1;
    }
    if (carbonModifiers & controlBit) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    return mask;
}

std::optional<HotkeyGrabRefusal> X11HotkeyService::resolve(Grab& grab) const
{
    const auto keysym = KeyPositions::keysymForKeyCode(grab.keyCode);
    if (!keysym) {
        return refusal(HotkeyGrabRefusal::unknownKeyCode);
    }
    const auto keycode = keyboard_.keycodeFor(*keysym);
    if (!keycode) {
        return refusal(HotkeyGrabRefusal::noKeyOnLayout);
    }
    grab.keycode = *keycode;
    grab.mask = xModifierMask(grab.modifiers);
    return std::nullopt;
}

std::optional<HotkeyGrabRefusal> X11HotkeyService::grabOnServer(const Grab& grab)
{
    xcb_connection_t* xcb = connection_->xcb;
    // Checked requests: each reply is the error trap, and waiting for them syncs.
    std::vector<xcb_void_cookie_t> cookies;
    for (std::uint16_t locks : keyboard_.lockVariants()) {
        cookies.push_back(xcb_grab_key_checked(xcb, 0, connection_->root, grab.mask | locks, grab.keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_SYNC));
    }
    std::int32_t failure = 0;
    for (const xcb_void_cookie_t& cookie : cookies) {
        std::unique_ptr<xcb_generic_error_t, FreeDeleter> error(xcb_request_check(xcb, cookie));
        if (error && failure == 0) {
            failure = error->error_code;
        }
    }
    if (failure != 0) {
        // Give back the variants that did succeed; ungrabbing another client's grab is a no-op.
        ungrabOnServer(grab);
        return refusal(failure);
    }
    return std::nullopt;
}

void X11HotkeyService::ungrabOnServer(const Grab& grab) { ungrabOnServer(grab, keyboard_.lockVariants()); }

void X11HotkeyService::ungrabOnServer(const Grab& grab, const std::vector<std::uint16_t>& lockVariants)
{
    for (std::uint16_t locks : lockVariants) {
        xcb_ungrab_key(connection_->xcb, grab.keycode, connection_->root, grab.mask | locks);
    }
    x11::sync(connection_->xcb);
}

std::optional<HotkeyGrabRefusal> X11HotkeyService::grab(std::uint32_t id, std::uint32_t keyCode,
                                                        std::uint32_t modifiers)
{
    release(id);
    if (!connection_) {
        return refusal(HotkeyGrabRefusal::noDisplay);
    }
    Grab grab{keyCode, modifiers};
    if (auto refused = resolve(grab)) {
        return refused;
    }
    if (auto refused = grabOnServer(grab)) {
        return refused;
    }
    if (suspended_) {
        // The key is free now; it is taken for good on resumption.
        ungrabOnServer(grab);
    } else {
        grab.held = true;
    }
    grabs_[id] = grab;
    return std::nullopt;
}

void X11HotkeyService::release(std::uint32_t id)
{
    const auto it = grabs_.find(id);
    if (it == grabs_.end()) {
        return;
    }
    if (it->second.held) {
        ungrabOnServer(it->second);
    }
    grabs_.erase(it);
}

void X11HotkeyService::setSuspended(bool suspended)
{
    if (suspended == suspended_ || !connection_) {
        suspended_ = suspended;
        return;
    }
    suspended_ = suspended;
    std::vector<std::pair<std::uint32_t, HotkeyGrabRefusal>> lost;
    for (auto& [id, grab] : grabs_) {
        if (suspended && grab.held) {
            ungrabOnServer(grab);
            grab.held = false;
        } else if (!suspended && !grab.held) {
            if (auto refused = grabOnServer(grab)) {
                lost.emplace_back(id, *refused);
            } else {
                grab.held = true;
            }
        }
    }
    for (const auto& [id, refused] : lost) {
        grabs_.erase(id);
        emit grabLost(id, refused);
    }
}

std::optional<std::uint32_t> X11HotkeyService::keyCodeForNativeScanCode(std::uint32_t nativeScanCode) const
{
    if (!connection_ || nativeScanCode > 255) {
        return std::nullopt;
    }
    return KeyPositions::keyCodeForKeysym(keyboard_.keysymAt(static_cast<xcb_keycode_t>(nativeScanCode), 0));
}

void X11HotkeyService::setHoldingKeysAfterPress(bool holding)
{
    if (holding == holdingKeysAfterPress_) {
        return;
    }
    holdingKeysAfterPress_ = holding;
    if (!holding && connection_) {
        letKeysGo();
    }
}

void X11HotkeyService::letKeysGo()
{
    // No effect unless the keyboard is frozen for this client.
    xcb_allow_events(connection_->xcb, XCB_ALLOW_ASYNC_KEYBOARD, XCB_CURRENT_TIME);
    xcb_flush(connection_->xcb);
}

void X11HotkeyService::forgetReleasedKeys()
{
    xcb_connection_t* xcb = connection_->xcb;
    const Reply<xcb_query_keymap_reply_t> keymap(xcb_query_keymap_reply(xcb, xcb_query_keymap(xcb), nullptr));
    if (keymap) {
        std::erase_if(keysDown_, [&](xcb_keycode_t key) {
            const bool up = !(keymap->keys[key / 8] & (1u << (key % 8)));
            if (up) {
                releasedUnseen_.insert(key);
            }
            return up;
        });
    }
    if (!keymap || keysDown_.empty()) {
        releaseWatch_.stop();
    }
}

void X11HotkeyService::watchRelease()
{
    if (!releaseWatch_.isActive()) {
        releaseWatch_.start();
    }
}

void X11HotkeyService::keyboardChanged()
{
    // Both the core and the XKB notifications come for one change: act once.
    if (refreshPending_) {
        return;
    }
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        refreshPending_ = false;
        // The first synthesised key of a session already announces a "new keyboard"
        // with the very same map: grabs whose key and lock variants stay the same are
        // left in place, so that no key pressed meanwhile slips past them.
        const x11::KeyboardMap previous = keyboard_;
        keyboard_ = x11::KeyboardMap::fetch(connection_->xcb);
        const bool locksChanged = previous.lockVariants() != keyboard_.lockVariants();
        std::vector<std::pair<std::uint32_t, HotkeyGrabRefusal>> lost;
        for (auto& [id, grab] : grabs_) {
            Grab updated = grab;
            const auto refused = resolve(updated);
            const bool moved = refused || updated.keycode != grab.keycode || updated.mask != grab.mask || locksChanged;
            if (grab.held && moved) {
                ungrabOnServer(grab, previous.lockVariants());
                grab.held = false;
            }
            if (refused) {
                lost.emplace_back(id, *refused);
                continue;
            }
            grab = Grab{updated.keyCode, updated.modifiers, updated.keycode, updated.mask, grab.held};
            if (!grab.held && !suspended_) {
                if (auto refusedByServer = grabOnServer(grab)) {
                    lost.emplace_back(id, *refusedByServer);
                } else {
                    grab.held = true;
                }
            }
        }
        for (const auto& [id, refused] : lost) {
            grabs_.erase(id);
            emit grabLost(id, refused);
        }
    });
}

bool X11HotkeyService::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & ~0x80;
    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (type == XCB_KEY_RELEASE) {
            // The release of a hot key's key is ours wherever it lands: on the root, or on
            // a panel of ours that took the keyboard meanwhile (the one the hot key opened).
            const bool hotkeyKey = keysDown_.erase(key->detail) > 0 || releasedUnseen_.erase(key->detail) > 0;
            lastRelease_ = {key->detail, key->time, hotkeyKey};
            return hotkeyKey || key->event == connection_->root;
        }
        // The server's auto-repeat sends a release and a press with the same time stamp
        // (or, where repeat is detectable, presses alone): one press, one activation, and
        // the repeats told apart.
        const bool repeat = lastRelease_.key == key->detail && lastRelease_.time == key->time;
        const bool hotkeyKeyHeld = keysDown_.count(key->detail) > 0 || (repeat && lastRelease_.ofHotkey);
        releasedUnseen_.erase(key->detail);
        // Not on the root, the press can only be on a window of ours holding the keyboard.
        const std::uint16_t chord = key->state & chordMask;
        // On the root, the press is one of our grabs', which has frozen the keyboard since.
        const bool fromGrab = key->event == connection_->root;
        for (const auto& [id, grab] : grabs_) {
            if (grab.held && grab.keycode == key->detail && grab.mask == chord) {
                const bool activation = keysDown_.insert(key->detail).second && !repeat;
                if (fromGrab && !(activation && holdingKeysAfterPress_)) {
                    letKeysGo();
                }
                if (activation) {
                    emit activated(id);
                } else {
                    emit repeated(id);
                }
                watchRelease();
                return true;
            }
        }
        if (fromGrab) {
            letKeysGo();
        }
        if (hotkeyKeyHeld) {
            // The key of a hot key held on after its modifiers came up, in any order: still
            // the hot key's until it is let go, never typed into what the hot key opened.
            keysDown_.insert(key->detail);
            watchRelease();
            return true;
        }
        return false;
    }
    if (type == XCB_MAPPING_NOTIFY) {
        const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        if (mapping->request != XCB_MAPPING_POINTER) {
            keyboardChanged();
        }
        return false;
    }
    if (xkbEventBase_ != 0 && type == xkbEventBase_) {
        const std::uint8_t xkbType = reinterpret_cast<const std::uint8_t*>(event)[1];
        if (xkbType == xkbNewKeyboardNotify || xkbType == xkbMapNotify) {
            keyboardChanged();
        }
    }
    return false;
}

} // namespace qm
