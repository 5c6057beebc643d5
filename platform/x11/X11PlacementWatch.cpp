/*
 * Tells callers where their top-level windows stand on the screen, in Qt's coordinates. Each
 * watched window is kept in a map under its X id, with its callback and a flag for whether a frame
 * holds it. One event filter on the application, installed with the first window, looks up every
 * reparent and configure notice in that map. Reparent notices keep the flag current, and the flag
 * decides which configure notices reach the callback.
 */
#include "platform/x11/X11PlacementWatch.hpp"
#include "platform/x11/XcbReply.hpp"

#include <QCoreApplication>
#include <QScreen>
#include <QWindow>

namespace qm {

namespace {

// Qt's coordinates of a frame in the server's pixels, mapped as Qt maps its windows' own:
// around the top-left corner of the window's screen, which both share.
QRect qtFrame(const QWidget& window, QRect native)
{
    const QWindow* handle = window.windowHandle();
    const qreal factor = handle ? handle->devicePixelRatio() : 1;
    if (!handle || factor == 1) {
        return native;
    }
    const QPointF origin = handle->screen() ? QPointF(handle->screen()->geometry().topLeft()) : QPointF();
    // With factor 2, a screen origin of (1920, 0) and a native frame at (2120, 100) of 800x600,
    // the offset (200, 100) halves to (100, 50), which gives (2020, 50) and 400x300.
    const QPointF topLeft = (QPointF(native.topLeft()) - origin) / factor + origin;
    return QRect(topLeft.toPoint(), (QSizeF(native.size()) / factor).toSize());
}

} // namespace

X11PlacementWatch::X11PlacementWatch(const x11::Connection& connection, QObject* parent)
    : QObject(parent), connection_(connection)
{ }

X11PlacementWatch::~X11PlacementWatch()
{
    if (filtering_) {
        if (auto* app = QCoreApplication::instance()) {
            app->removeNativeEventFilter(this);
        }
    }
}

void X11PlacementWatch::watch(QWidget* window, std::function<void(QRect)> placed)
{
    if (!window || !placed) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_.xcb, xcb_query_tree(connection_.xcb, id), nullptr));
    // A window may already sit in a frame when it is first watched, and no later notice would
    // tell, so the parent is asked for here. Without a reply it counts as unframed.
    watched_[id] = Watched{window, std::move(placed), tree && tree->parent != connection_.root};
    // The id is captured because the widget can no longer be asked for it once it is being
    // destroyed.
    connect(window, &QObject::destroyed, this, [this, id] { watched_.erase(id); });
    if (!filtering_) {
        QCoreApplication::instance()->installNativeEventFilter(this);
        filtering_ = true;
    }
}

bool X11PlacementWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Sent by a client (the window manager) rather than made by the server.
    const bool fromWindowManager = event->response_type & 0x80;
    switch (event->response_type & ~0x80) {
    case XCB_REPARENT_NOTIFY: {
        const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (const auto it = watched_.find(reparent->window); it != watched_.end()) {
            it->second.framed = reparent->parent != connection_.root;
        }
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto* notice = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        const auto it = watched_.find(notice->window);
        if (it == watched_.end() || !it->second.window || (it->second.framed && !fromWindowManager)) {
            break;
        }
        const QRect native(notice->x, notice->y, notice->width, notice->height);
        it->second.placed(qtFrame(*it->second.window, native));
        break;
    }
    default:
        break;
    }
    // Nothing is consumed, so Qt still handles each event itself.
    return false;
}

} // namespace qm
