#pragma once

// The event loop of the small Xlib programs that the end-to-end tests and benches start
// as processes of their own.

#include <csignal>
#include <sys/select.h>

#include "Xlib.hpp"

namespace qm::e2e {

// Hands each event of `display` to `handle` until `stop` is set, by `handle`, `tick` or a
// signal handler. In between it sleeps on the connection, waking at least every 50 ms to
// look at `stop` and to call `tick`, for work of its own time.
template <typename Handle, typename Tick>
void runXEventLoop(Display* display, volatile std::sig_atomic_t& stop, Handle handle, Tick tick)
{
    const int fd = ConnectionNumber(display);
    while (!stop) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            handle(event);
        }
        tick();
        fd_set read;
        FD_ZERO(&read);
        FD_SET(fd, &read);
        timeval wait{0, 50000};
        select(fd + 1, &read, nullptr, nullptr, &wait);
    }
}

template <typename Handle> void runXEventLoop(Display* display, volatile std::sig_atomic_t& stop, Handle handle)
{
    runXEventLoop(display, stop, handle, [] {});
}

} // namespace qm::e2e
