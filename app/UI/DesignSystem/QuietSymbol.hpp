#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <Qt>

class QPainter;

namespace qm {

// Named symbols ("square.grid.2x2") drawn as themed icons, tinted with one colour. A symbol "at
// 14 pt" fills about the same box as a 14 px glyph.
namespace QuietSymbol {

// Icon edge in device-independent pixels for a symbol at a font size.
int pixelSize(double fontSize);
// The tinted icon, cached per name, size, colour, device pixel ratio and direction;
// directional symbols mirror in right-to-left layouts.
QPixmap pixmap(const QString& symbolName, int pixelSize, const QColor& color, qreal devicePixelRatio,
               Qt::LayoutDirection direction = Qt::LeftToRight);
// Paints the symbol centred in `box`, mirrored as `pixmap` mirrors it.
void paint(QPainter& painter, const QRectF& box, const QString& symbolName, double fontSize, const QColor& color,
           Qt::LayoutDirection direction = Qt::LeftToRight);
// Whether the symbol reads along the text: it points forward or back (chevrons, arrows,
// undo and redo, the clear key), or its icon is drawn the other way round for right-to-left
// text (a stack of pages).
bool mirrorsInRightToLeft(const QString& symbolName);

} // namespace QuietSymbol
} // namespace qm
