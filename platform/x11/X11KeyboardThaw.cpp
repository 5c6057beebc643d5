#include "platform/x11/X11KeyboardThaw.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace qm {

std::unique_ptr<X11KeyboardThaw> X11KeyboardThaw::start(const x11::Connection& qt, std::chrono::milliseconds limit)
{
    auto presses = X11RawEventConnection::open(DisplayString(qt.display));
    int wake[2] = {-1, -1};
    if (!presses || pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        return nullptr;
    }
    presses->select({XI_RawKeyPress});
    return std::unique_ptr<X11KeyboardThaw>(new X11KeyboardThaw(qt.xcb, std::move(presses), wake[0], wake[1], limit));
}

X11KeyboardThaw::X11KeyboardThaw(xcb_connection_t* qt, std::unique_ptr<X11RawEventConnection> presses, int wakeRead,
                                 int wakeWrite, std::chrono::milliseconds limit)
    : qt_(qt), presses_(std::move(presses)), wakeRead_(wakeRead), wakeWrite_(wakeWrite), limit_(limit),
      unanswered_(limit), thread_([this] { run(); })
{ }

X11KeyboardThaw::~X11KeyboardThaw()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    thread_.join();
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
    pollfd fds[2] = {{presses_->socket(), POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    for (;;) {
        std::optional<Clock::time_point> due = unanswered_.due();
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
        if (XPending(presses_->display()) == 0) {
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
        // The main thread has not run since before the press: a hot key's grab may hold
        // the keyboard frozen for it.
        const bool unanswered = unanswered_.expired(now);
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
    Display* display = presses_->display();
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (presses_->rawEventType(event) != XI_RawKeyPress) {
            continue;
        }
        // Without an event loop there is nothing to wait for.
        if (auto answer = unanswered_.pressed(Clock::now())) {
            if (QCoreApplication* application = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(application, std::move(answer), Qt::QueuedConnection);
            } else {
                answer();
            }
        }
    }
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
