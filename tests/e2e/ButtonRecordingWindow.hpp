#pragma once

// A managed window of another X client that notes every mouse button pressed or released
// on it, as xev would: what an application under one of our overlays would be sent.

#include <QRect>
#include <vector>

#include "X11TestClient.hpp"

namespace qm::e2e {

class ButtonRecordingWindow {
public:
    ButtonRecordingWindow(OtherClient& x, QRect rect) : x_(x)
    {
        Display* d = x.display();
        window_ = XCreateSimpleWindow(d, x.root(), rect.x(), rect.y(), static_cast<unsigned>(rect.width()),
                                      static_cast<unsigned>(rect.height()), 0, 0, 0x3070b0);
        XClassHint classHint{const_cast<char*>("qmbuttons"), const_cast<char*>("QmButtons")};
        XSetClassHint(d, window_, &classHint);
        XStoreName(d, window_, "qm-buttons");
        XSelectInput(d, window_, ButtonPressMask | ButtonReleaseMask);
        XMapRaised(d, window_);
        XSync(d, False);
    }
    ~ButtonRecordingWindow()
    {
        XDestroyWindow(x_.display(), window_);
        XSync(x_.display(), False);
    }
    ButtonRecordingWindow(const ButtonRecordingWindow&) = delete;
    ButtonRecordingWindow& operator=(const ButtonRecordingWindow&) = delete;

    Window window() const { return window_; }

    // The types (ButtonPress, ButtonRelease) of the events it got, up to everything the
    // server did before this call.
    std::vector<int> buttonEvents()
    {
        XSync(x_.display(), False);
        XEvent event;
        while (XCheckWindowEvent(x_.display(), window_, ButtonPressMask | ButtonReleaseMask, &event)) {
            events_.push_back(event.type);
        }
        return events_;
    }

private:
    OtherClient& x_;
    Window window_ = 0;
    std::vector<int> events_;
};

} // namespace qm::e2e
