#pragma once

// The event loop of the small Xlib programs that the end-to-end tests and benches start
// as processes of their own.

#include <csignal>
#include <sys/select.h>

#include "Xlib.hpp"

namespace qm::e2e {

// Hands each event of `display` to `handle` until `stop` is set, by `handle` or by a
// signal handler. In between it sleeps on the connection, waking at least every 50 ms to
// look at `stop`.
template <typename Handle> void runXEventLoop(Display* display, volatile std::sig_atomic_t& stop, Handle handle)
{
    const int fd = ConnectionNumber(display);
    while (!stop) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            handle(event);
        }
        fd_set read;
        FD_ZERO(&read);
        FD_SET(fd, &read);
        timeval tick{0, 50000};
        select(fd + 1, &read, nullptr, nullptr, &tick);
    }
}

} // namespace qm::e2e
