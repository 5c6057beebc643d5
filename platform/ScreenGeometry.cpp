#include "platform/ScreenGeometry.hpp"

namespace qm {

ScreenGeometry::ScreenGeometry(const QRectF& primaryX11Frame) : primary_(primaryX11Frame) { }

// The vertical flip is its own inverse; only the horizontal shift changes sign.
static QRectF flip(const QRectF& r, const QRectF& primary, double xShift)
{
    const double primaryBottom = primary.y() + primary.height();
    return {r.x() + xShift, primaryBottom - (r.y() + r.height()), r.width(), r.height()};
}

QRectF ScreenGeometry::toX11(const QRectF& documentRect) const { return flip(documentRect, primary_, primary_.x()); }

QRectF ScreenGeometry::toDocument(const QRectF& x11Rect) const { return flip(x11Rect, primary_, -primary_.x()); }

QPointF ScreenGeometry::toX11(const QPointF& documentPoint) const
{
    return toX11(QRectF(documentPoint, QSizeF(0, 0))).topLeft();
}

QPointF ScreenGeometry::toDocument(const QPointF& x11Point) const
{
    return toDocument(QRectF(x11Point, QSizeF(0, 0))).topLeft();
}

} // namespace qm
