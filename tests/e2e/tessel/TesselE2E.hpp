#pragma once

// Shared by the grid module's end-to-end tests: test windows as separate processes,
// and their outer frames as another X client sees them.

#include "../E2ESupport.hpp"
#include "../X11TestClient.hpp"
#include "core/Engines/Rect.hpp"
#include "platform/ScreenGeometry.hpp"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <memory>

namespace qm::e2e {

// The window's frame with its decorations, in root coordinates.
inline QRect outerFrame(const OtherClient& x, Window window)
{
    const QRect client = x.rootGeometry(window);
    const auto extents = x.windowList(window, "_NET_FRAME_EXTENTS");
    if (extents.size() < 4) {
        return client;
    }
    const int l = static_cast<int>(extents[0]);
    const int r = static_cast<int>(extents[1]);
    const int t = static_cast<int>(extents[2]);
    const int b = static_cast<int>(extents[3]);
    return QRect(client.x() - l, client.y() - t, client.width() + l + r, client.height() + t + b);
}

inline bool hasState(const OtherClient& x, Window window, const char* state)
{
    for (Window atom : x.windowList(window, "_NET_WM_STATE")) {
        if (atom == x.atom(state)) {
            return true;
        }
    }
    return false;
}

// A test window in its own process, managed and decorated by the window manager.
class TestWindow {
public:
    TestWindow(const OtherClient& x, const QString& wmClass, QSize size = QSize(400, 300))
        : x_(x)
        , app_(std::make_unique<StartedApplication>(
              QCoreApplication::applicationFilePath(),
              QStringList{QStringLiteral("--test-window"), wmClass,
                          QStringLiteral("%1x%2").arg(size.width()).arg(size.height())}))
    {
        if (const auto w = app_->waitForWindow(x)) {
            window_ = *w;
            // Decorated and placed: the frame extents are set once it is framed.
            waitUntil([&] { return x.windowList(window_, "_NET_FRAME_EXTENTS").size() == 4 && x.isViewable(window_); });
        }
    }
    // Gone from the window manager's list before the next test starts, so that its
    // focus changes cannot land in that test.
    ~TestWindow()
    {
        app_.reset();
        if (window_ != 0) {
            waitUntil([&] {
                const auto clients = x_.windowList(x_.root(), "_NET_CLIENT_LIST");
                return std::find(clients.begin(), clients.end(), window_) == clients.end();
            });
        }
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    bool isValid() const { return window_ != 0; }
    Window window() const { return window_; }
    qint64 pid() const { return app_->pid(); }

private:
    const OtherClient& x_;
    std::unique_ptr<StartedApplication> app_;
    Window window_ = 0;
};

// Sends an EWMH client message about `window` to the root window, as a pager would.
inline void sendClientMessage(const OtherClient& x, Window window, const char* type, long d0, long d1 = 0, long d2 = 0,
                              long d3 = 2)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x.atom(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = d0;
    event.xclient.data.l[1] = d1;
    event.xclient.data.l[2] = d2;
    event.xclient.data.l[3] = d3;
    XSendEvent(x.display(), x.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(x.display(), False);
}

inline void maximize(const OtherClient& x, Window window)
{
    sendClientMessage(x, window, "_NET_WM_STATE", 1, static_cast<long>(x.atom("_NET_WM_STATE_MAXIMIZED_VERT")),
                      static_cast<long>(x.atom("_NET_WM_STATE_MAXIMIZED_HORZ")));
}

inline void activate(const OtherClient& x, Window window)
{
    sendClientMessage(x, window, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0, 0);
}

inline void minimize(const OtherClient& x, Window window)
{
    XIconifyWindow(x.display(), window, DefaultScreen(x.display()));
    XSync(x.display(), False);
}

// A document rectangle as the X11 rectangle the window should get.
inline QRect expectedX11(const ScreenGeometry& geometry, const Rect& documentFrame)
{
    return geometry.toTopLeft(QRectF(documentFrame.x, documentFrame.y, documentFrame.width, documentFrame.height))
        .toRect();
}

} // namespace qm::e2e
