#pragma once

// What the clipboard owners of the end-to-end tests (ClipSourceProgram.hpp,
// SlowClipSourceProgram.hpp) send once they have put their answer to a request in place.

#include <cstdio>

#include "Xlib.hpp"

namespace qm::e2e {

// Tells the requestor that `request` is answered in its property (or, not `answered`,
// refused), and prints "answered <target>" for the test that waits for it.
inline void sendClipReply(Display* display, const XSelectionRequestEvent& request, bool answered)
{
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = answered ? request.property : None;
    XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
    if (char* name = XGetAtomName(display, request.target)) {
        std::printf("answered %s\n", name);
        std::fflush(stdout);
        XFree(name);
    }
}

} // namespace qm::e2e
