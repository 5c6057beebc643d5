#pragma once

// The X side of a bench that drives the real program as a user does: keys through XTest,
// and windows mapped and unmapped as another client sees them. Included last: Xlib's
// macros clash with Qt's names.

#include "bench/DesktopBench.hpp"

#include <QSize>
#include <initializer_list>
#include <iterator>
#include <optional>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace qm::bench {

// Presses the keys in order and lets them go in reverse (a chord), through XTest.
inline void pressKeys(Display* display, std::initializer_list<KeySym> keys)
{
    for (KeySym key : keys)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, CurrentTime);
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, *key), False, CurrentTime);
    XFlush(display);
}

// Waits for a top-level window of `size` to be mapped (or unmapped), as `display` hears of
// it (its root's SubstructureNotify selected); none after `timeoutMs`.
inline std::optional<Window> windowEvent(Display* display, int type, QSize size, int timeoutMs = 60000)
{
    Window found = 0;
    const bool seen = runEventsUntil(
        [&] {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type != type)
                    continue;
                const Window window = type == MapNotify ? event.xmap.window : event.xunmap.window;
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(display, window, &attributes) && attributes.width == size.width()
                    && attributes.height == size.height()) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return seen ? std::optional<Window>(found) : std::nullopt;
}

} // namespace qm::bench
