/*
 * Opens a private Xlib connection, selects XInput raw events on its root window and recognises
 * them among the events read from it. The extension opcode learned while opening is what later
 * tells XInput's generic events from others.
 */
#include "platform/x11/X11RawEventConnection.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace qm {

std::unique_ptr<X11RawEventConnection> X11RawEventConnection::open(const char* displayName)
{
    Display* display = XOpenDisplay(displayName);
    if (!display) {
        return nullptr;
    }
    int opcode = 0;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 1;
    // The call writes the server's own version over the 2.1 asked for, so a server with only 2.0
    // is refused here.
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)
        || XIQueryVersion(display, &major, &minor) != Success || (major == 2 && minor < 1)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return std::unique_ptr<X11RawEventConnection>(new X11RawEventConnection(display, opcode));
}

X11RawEventConnection::~X11RawEventConnection() { XCloseDisplay(display_); }

int X11RawEventConnection::socket() const { return ConnectionNumber(display_); }

void X11RawEventConnection::select(std::initializer_list<int> rawEventTypes)
{
    // Starts from zero because a new selection replaces the former one for these devices.
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    for (int type : rawEventTypes) {
        XISetMask(bits, type);
    }
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    // Nothing here waits for a reply, so the request could otherwise stay in Xlib's buffer.
    XFlush(display_);
}

int X11RawEventConnection::rawEventType(const XEvent& event) const
{
    const XGenericEventCookie& cookie = event.xcookie;
    return cookie.type == GenericEvent && cookie.extension == xinputOpcode_ ? cookie.evtype : 0;
}

} // namespace qm
