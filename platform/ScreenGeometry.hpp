#pragma once

#include <QPointF>
#include <QRectF>

namespace qm {

// The one conversion between bottom-left coordinates (origin at the bottom-left corner
// of the primary screen, y up; a QRectF's x/y is then the rectangle's bottom-left
// corner) and X11/Qt coordinates (origin top-left of the root window, y down).
//
// With the primary screen at the root origin: y_top = primaryHeight - (y + height).
// A primary screen elsewhere in the root window shifts both axes by its offset.
class ScreenGeometry {
public:
    ScreenGeometry() = default;
    // The primary screen's rectangle in X11 coordinates.
    explicit ScreenGeometry(const QRectF& primaryX11Frame);

    QRectF toTopLeft(const QRectF& bottomLeftRect) const;
    QRectF toBottomLeft(const QRectF& x11Rect) const;
    QPointF toTopLeft(const QPointF& bottomLeftPoint) const;
    QPointF toBottomLeft(const QPointF& x11Point) const;

    const QRectF& primaryX11Frame() const { return primary_; }

private:
    QRectF primary_;
};

} // namespace qm
