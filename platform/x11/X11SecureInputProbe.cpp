#include "platform/x11/X11SecureInputProbe.hpp"

#include "platform/PanelWindowing.hpp"
#include "platform/x11/X11Connection.hpp"
#include "platform/x11/X11KeyboardTap.hpp"

#include <X11/Xlib.h>

namespace qm {

namespace {

// A grab whose end went unseen (the focus moved to a window that takes no focus events)
// must not pause the listener for good: the hint is checked at most this often.
constexpr qint64 confirmationIntervalMs = 1000;

} // namespace

X11SecureInputProbe::X11SecureInputProbe(X11KeyboardTap& tap, const PanelWindowing* ownPanels)
    : tap_(tap), ownPanels_(ownPanels)
{ }

X11SecureInputProbe::~X11SecureInputProbe()
{
    if (display_) {
        XCloseDisplay(display_);
    }
}

bool X11SecureInputProbe::ownPanelHoldsKeyboard() const
{
    return ownPanels_ && (ownPanels_->keyboardGrabWindow() || ownPanels_->isHoldingKeys());
}

bool X11SecureInputProbe::isSecureInputLikely()
{
    if (!tap_.sawForeignGrab() || ownPanelHoldsKeyboard()) {
        return false;
    }
    if (!lastConfirmation_.isValid() || lastConfirmation_.elapsed() >= confirmationIntervalMs) {
        lastConfirmation_.restart();
        if (!isSecureInputActive()) {
            tap_.forgetForeignGrab();
            return false;
        }
    }
    return true;
}

bool X11SecureInputProbe::isSecureInputActive()
{
    if (ownPanelHoldsKeyboard()) {
        return false;
    }
    if (!display_) {
        const auto qt = x11::qtConnection();
        display_ = XOpenDisplay(qt ? XDisplayString(qt->display) : nullptr);
        if (!display_) {
            return false;
        }
    }
    const int status =
        XGrabKeyboard(display_, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) {
        XUngrabKeyboard(display_, CurrentTime);
        XFlush(display_);
    }
    // Nothing here reads events: the ones the server sends every client go.
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
    }
    return status == AlreadyGrabbed || status == GrabFrozen;
}

} // namespace qm
