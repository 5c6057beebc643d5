#pragma once

#include <initializer_list>
#include <memory>

typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace qm {

// A connection of our own to a display, on which XInput raw events are selected on the
// root: from XInput 2.1 on they reach every client that selects them, whatever grabs
// hold, and take nothing from the application the user is using.
class X11RawEventConnection {
public:
    // nullptr when the display cannot be reached or has no XInput 2.1.
    static std::unique_ptr<X11RawEventConnection> open(const char* displayName);
    ~X11RawEventConnection();
    X11RawEventConnection(const X11RawEventConnection&) = delete;
    X11RawEventConnection& operator=(const X11RawEventConnection&) = delete;

    Display* display() const { return display_; }
    int socket() const;
    // From now on exactly these raw event types (XI_RawKeyPress…) are sent; none stops them.
    void select(std::initializer_list<int> rawEventTypes);
    // The raw event type of an event read from display(), or 0 for any other event.
    int rawEventType(const XEvent& event) const;

private:
    X11RawEventConnection(Display* display, int xinputOpcode) : display_(display), xinputOpcode_(xinputOpcode) { }
    Display* display_;
    int xinputOpcode_;
};

} // namespace qm
