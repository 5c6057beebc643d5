/*
 * Converts rectangles and points between bottom-left and X11 coordinates through one shared flip.
 * Points travel as rectangles of no size, so they follow the same arithmetic.
 */
#include "platform/ScreenGeometry.hpp"

namespace qm {

ScreenGeometry::ScreenGeometry(const QRectF& primaryX11Frame) : primary_(primaryX11Frame) { }

// The vertical flip is its own inverse; only the horizontal shift changes sign.
static QRectF flip(const QRectF& r, const QRectF& primary, double xShift)
{
    // With a 1920 × 1080 primary screen at (1920, 0), a bottom-left rectangle at (0, 0) of 100 ×
    // 50 lands at x = 1920, y = 1080 - 50 = 1030.
    const double primaryBottom = primary.y() + primary.height();
    return {r.x() + xShift, primaryBottom - (r.y() + r.height()), r.width(), r.height()};
}

QRectF ScreenGeometry::toTopLeft(const QRectF& bottomLeftRect) const
{
    return flip(bottomLeftRect, primary_, primary_.x());
}

QRectF ScreenGeometry::toBottomLeft(const QRectF& x11Rect) const { return flip(x11Rect, primary_, -primary_.x()); }

QPointF ScreenGeometry::toTopLeft(const QPointF& bottomLeftPoint) const
{
    return toTopLeft(QRectF(bottomLeftPoint, QSizeF(0, 0))).topLeft();
}

QPointF ScreenGeometry::toBottomLeft(const QPointF& x11Point) const
{
    return toBottomLeft(QRectF(x11Point, QSizeF(0, 0))).topLeft();
}

} // namespace qm
