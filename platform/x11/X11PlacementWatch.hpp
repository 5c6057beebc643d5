#pragma once

#include "platform/x11/X11Connection.hpp"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>
#include <map>

namespace qm {

// Where the window system says our top-level windows stand, read from the configure
// notices Qt receives, passed on only when a notice gives the position and the size
// together (PanelWindowing::watchPlacement).
class X11PlacementWatch final : public QObject, private QAbstractNativeEventFilter {
public:
    explicit X11PlacementWatch(const x11::Connection& connection, QObject* parent = nullptr);
    ~X11PlacementWatch() override;
    X11PlacementWatch(const X11PlacementWatch&) = delete;
    X11PlacementWatch& operator=(const X11PlacementWatch&) = delete;

    void watch(QWidget* window, std::function<void(QRect)> placed);

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    struct Watched {
        QPointer<QWidget> window;
        std::function<void(QRect)> placed;
        // A window manager's frame holds it: a real notice then gives the position within the
        // frame, not on the screen.
        bool framed = false;
    };

    x11::Connection connection_;
    std::map<xcb_window_t, Watched> watched_;
    bool filtering_ = false;
};

} // namespace qm
