#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace qm {

// Filled circles with a mark cut out of them ("minus.circle.fill", "xmark.circle.fill"),
// drawn rather than taken from the icon theme: themes have no such icons (their minus is
// a bare dash and their "clear" glyph is a backspace key pointing one way).
namespace DrawnSymbol {

bool draws(const QString& symbolName);
// Paints the symbol in opaque black filling `box`; the caller tints it.
void paint(QPainter& painter, const QRectF& box, const QString& symbolName);

} // namespace DrawnSymbol
} // namespace qm
