#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace qm {

// The pieces every full-screen picker draws over a screen: glass pills with text and
// the magnifying loupe over a frozen still. Sizes in device-independent pixels, Qt's
// top-left coordinates.
namespace SelectorPainting {

// Outline, loupe marker and the mode pill's highlight.
QColor champagne();

// A capsule of dark glass with a faint light edge.
void drawGlassPill(QPainter& painter, const QRectF& rect);
// The status pill's font: 12 px, medium.
QFont statusPillFont();
// One line of white text on a glass pill centred on `bounds`, its bottom
// `bottomInset` above the bottom edge. Returns the pill.
QRectF drawCentredStatusPill(QPainter& painter, const QRectF& bounds, const QString& text, double bottomInset = 36);

// The 104-px loupe: right of and below the pointer, flipped left and up near the
// right and bottom edges.
QRectF loupeRect(QPointF cursor, const QRectF& bounds);
// The still's pixel under the pointer of a monitor of `screenSize`, from the still's
// top-left corner, not clamped.
QPointF stillPixel(QPointF cursor, const QImage& still, QSizeF screenSize);
// The loupe at `cursor`: 20 px of the still around it, each pixel a sharp block, a marker
// on the pointer's pixel, a ring, and the pixel's coordinates below it.
void drawLoupe(QPainter& painter, QPointF cursor, const QRectF& bounds, const QImage& still);

} // namespace SelectorPainting
} // namespace qm
