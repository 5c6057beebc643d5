/*
 * Answers questions about screens by joining Qt's list with what the window manager publishes on
 * the root window. Each call reads the current state afresh and nothing is cached; the connections
 * made by the constructor only pass changes on as screensChanged. screens() trims each frame by
 * workArea(), and mainScreen() builds on that list, falling back to its first entry.
 */
#include "platform/x11/X11Screens.hpp"

#include "platform/x11/X11Connection.hpp"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace qm {

namespace {

// Puts the primary screen at the front and keeps the others in Qt's order, which makes the first
// entry a sensible fallback for mainScreen().
QList<QScreen*> primaryFirst()
{
    QList<QScreen*> list = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen(); primary && !list.isEmpty() && list.first() != primary) {
        list.removeAll(primary);
        list.prepend(primary);
    }
    return list;
}

} // namespace

X11Screens::X11Screens(QObject* parent) : Screens(parent)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        watch(screen);
    }
    // A screen plugged in later needs its own geometry connections before the change is announced.
    // Those of a removed screen end with the QScreen object.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        emit screensChanged();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &Screens::screensChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &Screens::screensChanged);
}

void X11Screens::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, &Screens::screensChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &Screens::screensChanged);
}

std::optional<QRect> X11Screens::workArea() const
{
    const auto c = x11::qtConnection();
    if (!c) {
        return std::nullopt;
    }
    // The property holds four values per desktop: x, y, width, height. Desktop 1 thus needs at
    // least eight values and uses those at index 4 to 7; a shorter list counts as no answer.
    const auto areas = x11::property32(c->xcb, c->root, x11::atom(c->xcb, "_NET_WORKAREA"), XCB_ATOM_CARDINAL);
    const auto current = x11::property32(c->xcb, c->root, x11::atom(c->xcb, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
    const std::size_t desktop = current.empty() ? 0 : current.front();
    if (areas.size() < (desktop + 1) * 4) {
        return std::nullopt;
    }
    const std::uint32_t* a = areas.data() + desktop * 4;
    return QRect(static_cast<int>(a[0]), static_cast<int>(a[1]), static_cast<int>(a[2]), static_cast<int>(a[3]));
}

QList<ScreenInfo> X11Screens::screens() const
{
    const std::optional<QRect> area = workArea();
    QList<ScreenInfo> result;
    for (QScreen* screen : primaryFirst()) {
        const QRect frame = screen->geometry();
        // Qt works in device-independent pixels; the work area is in device pixels.
        QRect visible = screen->availableGeometry();
        // With a ratio of 2, an area of 3840x2096 at (0, 64) becomes 1920x1048 at (0, 32). A
        // screen the area does not touch keeps its whole frame.
        if (area) {
            const qreal dpr = screen->devicePixelRatio();
            const QRect scaled(QPoint(qRound(area->x() / dpr), qRound(area->y() / dpr)),
                               QSize(qRound(area->width() / dpr), qRound(area->height() / dpr)));
            const QRect clipped = frame.intersected(scaled);
            visible = clipped.isEmpty() ? frame : clipped;
        }
        result.append(ScreenInfo{screen->name(), QRectF(frame), QRectF(visible)});
    }
    return result;
}

QPointF X11Screens::cursorLocation() const { return QPointF(QCursor::pos()); }

std::optional<ScreenInfo> X11Screens::mainScreen() const
{
    const QList<ScreenInfo> all = screens();
    if (all.isEmpty()) {
        return std::nullopt;
    }
    // Each step may come back empty: no connection, no active window, no geometry, or a centre on
    // no screen. All of these end at the first screen.
    if (const auto c = x11::qtConnection()) {
        if (const auto active = x11::windowProperty(c->xcb, c->root, "_NET_ACTIVE_WINDOW")) {
            if (const auto rect = x11::rootGeometry(c->xcb, *active)) {
                if (auto screen = screenContaining(QPointF(rect->center()))) {
                    return screen;
                }
            }
        }
    }
    return all.first();
}

ScreenGeometry X11Screens::geometry() const
{
    const QScreen* primary = QGuiApplication::primaryScreen();
    return ScreenGeometry(primary ? QRectF(primary->geometry()) : QRectF());
}

} // namespace qm
