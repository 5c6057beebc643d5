#pragma once

#include <QColor>
#include <QPalette>

namespace qm {

// The named colours of every view. Each switched colour has a dark and a light variant;
// the window palette decides which (dark when its window colour is dark, else light).
// `accent` is `champagne`; `hoverFill` is the primary text colour at 5 % in both.
namespace QuietPalette {

QColor champagne(const QPalette& palette);
QColor slateBlue(const QPalette& palette);
QColor accent(const QPalette& palette);
QColor canvasBackground(const QPalette& palette);
QColor cardSurface(const QPalette& palette);
QColor tileSurface(const QPalette& palette);
QColor hairlineBorder(const QPalette& palette);
QColor hoverFill(const QPalette& palette);
QColor positive(const QPalette& palette);
QColor warning(const QPalette& palette);
QColor critical(const QPalette& palette);

} // namespace QuietPalette
} // namespace qm
