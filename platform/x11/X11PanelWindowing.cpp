#include "platform/x11/X11PanelWindowing.hpp"
#include "platform/x11/X11PlacementWatch.hpp"
#include "platform/x11/XcbReply.hpp"

#include <QSocketNotifier>
#include <QWidget>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <algorithm>
#include <cstdlib>

namespace qm {

X11PanelWindowing::X11PanelWindowing(QObject* parent, std::chrono::milliseconds keyHoldLimit)
    : PanelWindowing(parent), connection_(x11::qtConnection())
{
    setKeyHoldLimit(keyHoldLimit);
    if (connection_) {
        thaw_ = X11KeyboardThaw::start(*connection_, keyHoldLimit);
        focusArrival_ = std::make_unique<X11FocusArrival>([this](QWidget* window) { emit inputFocusArrived(window); });
    }
}

X11PanelWindowing::~X11PanelWindowing()
{
    if (isHoldingKeys()) {
        letHeldKeysGo();
    }
    releaseKeyboard(grabWindow_);
    releasePointer(pointerGrabWindow_);
    notifier_.reset();
}

bool X11PanelWindowing::isCompositing() const
{
    if (!connection_) {
        return false;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(connection_->screenNumber);
    const xcb_atom_t selection = x11::atom(connection_->xcb, name.constData());
    std::unique_ptr<xcb_get_selection_owner_reply_t, FreeDeleter> owner(
        xcb_get_selection_owner_reply(connection_->xcb, xcb_get_selection_owner(connection_->xcb, selection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

bool X11PanelWindowing::grabKeyboardOn(xcb_window_t window, bool holding)
{
    xcb_grab_keyboard_cookie_t cookie{};
    const auto send = [&] {
        cookie = xcb_grab_keyboard(connection_->xcb, 0, window, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                                   holding ? XCB_GRAB_MODE_SYNC : XCB_GRAB_MODE_ASYNC);
    };
    if (!thaw_) {
        send();
    } else {
        thaw_->changeGrab(send);
    }
    std::unique_ptr<xcb_grab_keyboard_reply_t, FreeDeleter> reply(
        xcb_grab_keyboard_reply(connection_->xcb, cookie, nullptr));
    const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    if (thaw_) {
        using Grab = X11KeyboardThaw::Grab;
        const Grab now = !holding ? Grab::none : window == connection_->root ? Grab::holdOnRoot : Grab::holdOnWindow;
        thaw_->grabbed(grabbed ? std::optional(now) : std::nullopt);
    }
    return grabbed;
}

void X11PanelWindowing::ungrabKeyboard()
{
    const auto send = [&] { xcb_ungrab_keyboard(connection_->xcb, XCB_CURRENT_TIME); };
    if (!thaw_) {
        send();
    } else {
        thaw_->changeGrab(send);
        thaw_->grabbed(X11KeyboardThaw::Grab::none);
    }
    // Released for real before anyone acts on it (a paste posted next must land in the
    // application that has the focus).
    x11::sync(connection_->xcb);
}

bool X11PanelWindowing::hasInputFocus(QWidget* window) const
{
    if (!connection_ || !window || !window->isVisible()) {
        return false;
    }
    const Reply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(connection_->xcb, xcb_get_input_focus(connection_->xcb), nullptr));
    return focus && focus->focus == static_cast<xcb_window_t>(window->winId());
}

bool X11PanelWindowing::grabKeyboard(QWidget* window)
{
    if (!connection_ || !window || !window->isVisible()) {
        return false;
    }
    // A grab of ours held elsewhere (a hot key's hold, another panel) moves here in one
    // request, and an asynchronous one lets the keys held back go on: to this window,
    // before any key typed later.
    if (!grabKeyboardOn(static_cast<xcb_window_t>(window->winId()), false)) {
        return false;
    }
    grabWindow_ = window;
    if (isHoldingKeys()) {
        heldKeysTaken();
    }
    return true;
}

void X11PanelWindowing::releaseKeyboard(QWidget* window)
{
    if (!connection_ || !grabWindow_ || grabWindow_ != window) {
        return;
    }
    grabWindow_ = nullptr;
    // While keys are held back for the next window of ours, the keyboard stays ours, on
    // the root, until that window takes it.
    if (isHoldingKeys() && grabKeyboardOn(connection_->root, true)) {
        return;
    }
    ungrabKeyboard();
}

bool X11PanelWindowing::startHoldingKeys()
{
    if (!connection_) {
        return false;
    }
    // On the window of ours that holds the keyboard, which keeps it unless it lets go; else
    // on the root, which takes over the hot key's own grab (it would end as the key comes
    // up) with the keys it has held back since the press.
    const xcb_window_t on = grabWindow_ ? static_cast<xcb_window_t>(grabWindow_->winId()) : connection_->root;
    if (grabKeyboardOn(on, true)) {
        return true;
    }
    // The hot key's grab (one client, one connection) lets its keys go on at once.
    xcb_allow_events(connection_->xcb, XCB_ALLOW_ASYNC_KEYBOARD, XCB_CURRENT_TIME);
    xcb_flush(connection_->xcb);
    return false;
}

void X11PanelWindowing::letHeldKeysGo()
{
    if (!connection_) {
        return;
    }
    if (grabWindow_ && grabKeyboardOn(static_cast<xcb_window_t>(grabWindow_->winId()), false)) {
        return;
    }
    // Ungrabbed, the keys held back go to the focused window, as if never held.
    ungrabKeyboard();
}

bool X11PanelWindowing::grabPointer(QWidget* window)
{
    if (!connection_ || !window || !window->isVisible()) {
        return false;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Owner events: our own windows keep getting theirs (as XInput 2 events, which Qt
    // reads); everything else goes to the grab window.
    const std::uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE
        | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW | XCB_EVENT_MASK_LEAVE_WINDOW;
    std::unique_ptr<xcb_grab_pointer_reply_t, FreeDeleter> reply(
        xcb_grab_pointer_reply(connection_->xcb,
                               xcb_grab_pointer(connection_->xcb, 1, id, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
                               nullptr));
    const bool grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    if (grabbed) {
        pointerGrabWindow_ = window;
    }
    return grabbed;
}

void X11PanelWindowing::releasePointer(QWidget* window)
{
    if (!connection_ || !pointerGrabWindow_ || pointerGrabWindow_ != window) {
        return;
    }
    xcb_ungrab_pointer(connection_->xcb, XCB_CURRENT_TIME);
    x11::sync(connection_->xcb);
    pointerGrabWindow_ = nullptr;
}

bool X11PanelWindowing::openPressConnection()
{
    if (presses_) {
        return true;
    }
    if (!connection_) {
        return false;
    }
    presses_ = X11RawEventConnection::open(DisplayString(connection_->display));
    if (!presses_) {
        return false;
    }
    notifier_ = std::make_unique<QSocketNotifier>(presses_->socket(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &X11PanelWindowing::readPressEvents);
    return true;
}

void X11PanelWindowing::setWatchingPointerPresses(bool watching)
{
    if (watching == watching_ || (watching && !openPressConnection())) {
        return;
    }
    watching_ = watching;
    if (watching) {
        presses_->select({XI_RawButtonPress});
    } else {
        presses_->select({});
        // Presses queued before the selection ended must not count.
        XSync(presses_->display(), True);
    }
}

void X11PanelWindowing::readPendingPointerPresses()
{
    // What the server sent before anything read since is in the socket already.
    if (watching_) {
        readPressEvents();
    }
}

void X11PanelWindowing::readPressEvents()
{
    bool pressed = false;
    Display* display = presses_->display();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (presses_->rawEventType(event) != XI_RawButtonPress || !XGetEventData(display, cookie)) {
            continue;
        }
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        // Left and right presses; the wheel is buttons 4 to 7.
        pressed = pressed || raw->detail == 1 || raw->detail == 3;
        XFreeEventData(display, cookie);
    }
    if (pressed && watching_) {
        emit pointerPressed();
    }
}

} // namespace qm

namespace qm {

void X11PanelWindowing::flushRequests()
{
    if (connection_) {
        xcb_flush(connection_->xcb);
    }
}

void X11PanelWindowing::showOnAllDesktops(QWidget* window)
{
    if (!connection_ || !window) {
        return;
    }
    xcb_connection_t* xcb = connection_->xcb;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // Read by the window manager when it takes the window on: desktop "all", and the
    // sticky state beside whatever states Qt writes when it maps the window.
    const std::uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, id, x11::atom(xcb, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1,
                        &allDesktops);
    addStatesBeforeMapping(window, {"_NET_WM_STATE_STICKY"});
}

void X11PanelWindowing::keepOutOfTaskbar(QWidget* window)
{
    if (!connection_ || !window) {
        return;
    }
    if (!window->isVisible()) {
        addStatesBeforeMapping(window, {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
        return;
    }
    // Mapped: only the window manager changes the states now (EWMH).
    xcb_connection_t* xcb = connection_->xcb;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = static_cast<xcb_window_t>(window->winId());
    event.type = x11::atom(xcb, "_NET_WM_STATE");
    constexpr std::uint32_t add = 1;
    constexpr std::uint32_t fromApplication = 1;
    event.data.data32[0] = add;
    event.data.data32[1] = x11::atom(xcb, "_NET_WM_STATE_SKIP_TASKBAR");
    event.data.data32[2] = x11::atom(xcb, "_NET_WM_STATE_SKIP_PAGER");
    event.data.data32[3] = fromApplication;
    xcb_send_event(xcb, 0, connection_->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(xcb);
}

void X11PanelWindowing::watchPlacement(QWidget* window, std::function<void(QRect)> placed)
{
    if (!connection_) {
        return;
    }
    if (!placements_) {
        placements_ = std::make_unique<X11PlacementWatch>(*connection_);
    }
    placements_->watch(window, std::move(placed));
}

void X11PanelWindowing::addStatesBeforeMapping(QWidget* window, std::initializer_list<const char*> names)
{
    if (!connection_ || !window) {
        return;
    }
    xcb_connection_t* xcb = connection_->xcb;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t property = x11::atom(xcb, "_NET_WM_STATE");
    const std::vector<std::uint32_t> present = x11::property32(xcb, id, property, XCB_ATOM_ATOM);
    for (const char* name : names) {
        const xcb_atom_t state = x11::atom(xcb, name);
        if (std::find(present.begin(), present.end(), state) == present.end()) {
            xcb_change_property(xcb, XCB_PROP_MODE_APPEND, id, property, XCB_ATOM_ATOM, 32, 1, &state);
        }
    }
}

void X11PanelWindowing::syncRequests()
{
    if (connection_) {
        x11::sync(connection_->xcb);
    }
}

} // namespace qm

namespace qm {

Qt::KeyboardModifiers X11PanelWindowing::heldModifiers() const
{
    if (!connection_) {
        return Qt::NoModifier;
    }
    std::unique_ptr<xcb_query_pointer_reply_t, FreeDeleter> pointer(
        xcb_query_pointer_reply(connection_->xcb, xcb_query_pointer(connection_->xcb, connection_->root), nullptr));
    if (!pointer) {
        return Qt::NoModifier;
    }
    // Alt on Mod1 and Super on Mod4, as the hot keys take them.
    Qt::KeyboardModifiers held;
    held.setFlag(Qt::ShiftModifier, pointer->mask & XCB_MOD_MASK_SHIFT);
    held.setFlag(Qt::ControlModifier, pointer->mask & XCB_MOD_MASK_CONTROL);
    held.setFlag(Qt::AltModifier, pointer->mask & XCB_MOD_MASK_1);
    held.setFlag(Qt::MetaModifier, pointer->mask & XCB_MOD_MASK_4);
    return held;
}

} // namespace qm
