#include "platform/x11/X11KeyboardThaw.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace qm {

// A question put to the main thread, answered once its event loop runs again.
struct X11KeyboardThaw::Answer {
    std::atomic<bool> awaited{false};
};

std::unique_ptr<X11KeyboardThaw> X11KeyboardThaw::start(const x11::Connection& qt, std::chrono::milliseconds limit)
{
    Display* own = XOpenDisplay(DisplayString(qt.display));
    if (!own) {
        return nullptr;
    }
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 1;
    // Raw events reach every client that selects them, grabs or not, from XInput 2.1 on.
    int wake[2] = {-1, -1};
    if (!XQueryExtension(own, "XInputExtension", &opcode, &event, &error)
        || XIQueryVersion(own, &major, &minor) != Success || (major == 2 && minor < 1)
        || pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        XCloseDisplay(own);
        return nullptr;
    }
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(own, DefaultRootWindow(own), &mask, 1);
    XFlush(own);
    return std::unique_ptr<X11KeyboardThaw>(new X11KeyboardThaw(qt.xcb, own, opcode, wake[0], wake[1], limit));
}

X11KeyboardThaw::X11KeyboardThaw(xcb_connection_t* qt, Display* own, int xinputOpcode, int wakeRead, int wakeWrite,
                                 std::chrono::milliseconds limit)
    : qt_(qt), own_(own), xinputOpcode_(xinputOpcode), wakeRead_(wakeRead), wakeWrite_(wakeWrite), limit_(limit),
      answer_(std::make_shared<Answer>()), thread_([this] { run(); })
{ }

X11KeyboardThaw::~X11KeyboardThaw()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    thread_.join();
    XCloseDisplay(own_);
    close(wakeRead_);
    close(wakeWrite_);
}

void X11KeyboardThaw::changeGrab(const std::function<void()>& send)
{
    std::lock_guard lock(mutex_);
    changing_ = true;
    send();
}

void X11KeyboardThaw::grabbed(std::optional<Grab> now)
{
    {
        std::lock_guard lock(mutex_);
        changing_ = false;
        if (now && *now != grab_) {
            grab_ = *now;
            holdSince_.reset();
            if (grab_ != Grab::none) {
                holdSince_ = Clock::now();
            }
        }
    }
    wake();
}

void X11KeyboardThaw::wake()
{
    const char byte = 0;
    // A full pipe wakes the thread all the same.
    (void)!write(wakeWrite_, &byte, 1);
}

void X11KeyboardThaw::run()
{
    pollfd fds[2] = {{ConnectionNumber(own_), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    for (;;) {
        std::optional<Clock::time_point> due = pressDeadline_;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
            if (holdSince_) {
                const auto holdDue = *holdSince_ + limit_;
                due = due ? std::min(*due, holdDue) : holdDue;
            }
        }
        if (XPending(own_) == 0) {
            int timeout = -1;
            if (due) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now()).count();
                timeout = static_cast<int>(std::max<long long>(left, 0));
            }
            poll(fds, 2, timeout);
            char drained[64];
            while (read(wakeRead_, drained, sizeof drained) > 0) { }
        }
        readPresses();
        const auto now = Clock::now();
        bool unanswered = false;
        if (pressDeadline_ && now >= *pressDeadline_) {
            pressDeadline_.reset();
            // The main thread has not run since before the press: a hot key's grab may
            // hold the keyboard frozen for it.
            unanswered = answer_->awaited;
        }
        std::lock_guard lock(mutex_);
        // While it runs, the main thread ends its holds within the limit.
        if (!changing_ && (unanswered || (holdSince_ && now >= *holdSince_ + limit_))) {
            holdSince_.reset();
            thaw();
        }
    }
}

void X11KeyboardThaw::readPresses()
{
    while (XPending(own_) > 0) {
        XEvent event;
        XNextEvent(own_, &event);
        const XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type == GenericEvent && cookie.extension == xinputOpcode_ && cookie.evtype == XI_RawKeyPress) {
            if (!pressDeadline_) {
                pressDeadline_ = Clock::now() + limit_;
            }
            askMainThread();
        }
    }
}

void X11KeyboardThaw::askMainThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || answer_->awaited.exchange(true)) {
        return;
    }
    QMetaObject::invokeMethod(
        application, [answer = answer_] { answer->awaited = false; }, Qt::QueuedConnection);
}

void X11KeyboardThaw::thaw()
{
    // With the mutex held: no grab request of the main thread's comes between the state
    // read and these. A hold on the root ends first: thawed under it, the keys held back
    // would all come to us at once; ungrabbed, they go to the focused window.
    if (grab_ == Grab::holdOnRoot) {
        xcb_ungrab_keyboard(qt_, XCB_CURRENT_TIME);
    }
    xcb_allow_events(qt_, XCB_ALLOW_ASYNC_KEYBOARD, XCB_CURRENT_TIME);
    grab_ = Grab::none;
    xcb_flush(qt_);
}

} // namespace qm
