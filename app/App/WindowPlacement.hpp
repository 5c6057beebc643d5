#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace qm {

// Where our windows go on the screen, in Qt's top-left coordinates.
namespace WindowPlacement {

// `origin` moved as little as it takes for a window of `size` to lie inside `available`;
// one larger than that keeps its top-left inside. An invalid area leaves it as it is.
QPoint keptInside(QPoint origin, QSize size, const QRect& available);
// The top-left of a frame of `size` centred on `parentFrame`, kept inside `available`.
QPoint centredOn(const QRect& parentFrame, QSize size, const QRect& available);
// For a dialog about to show over its parent window: its size settled now, and its frame
// (decorated as the parent's is) centred on the parent's and wholly on the parent's
// screen. Without a parent on screen Qt places it.
void placeSheet(QWidget& sheet);

} // namespace WindowPlacement
} // namespace qm
