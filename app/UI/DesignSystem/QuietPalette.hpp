#pragma once

#include <QColor>
#include <QPalette>

namespace qm {

enum class Appearance { dark, light };

// A named colour with its two variants; `resolve` picks one for an appearance.
struct QuietColor {
    QColor dark;
    QColor light;
    QColor resolve(Appearance appearance) const { return appearance == Appearance::dark ? dark : light; }
    // For the appearance of a widget's palette.
    QColor resolve(const QPalette& palette) const;
};

// The one table of colours every view takes its colours from, each with a dark and a
// light variant (exact three-decimal components).
namespace QuietPalette {

// Dark when the palette's window colour is dark (lightness below one half), else light.
Appearance appearanceOf(const QPalette& palette);
// The appearance of the application palette.
Appearance currentAppearance();

const QuietColor& champagne();
const QuietColor& slateBlue();
// The very champagne colour object.
const QuietColor& accent();
const QuietColor& canvasBackground();
const QuietColor& cardSurface();
const QuietColor& tileSurface();
const QuietColor& hairlineBorder();
const QuietColor& positive();
const QuietColor& warning();
const QuietColor& critical();
// Not switched by the table: the palette's primary text colour at 5 %.
QColor hoverFill(const QPalette& palette);

} // namespace QuietPalette
} // namespace qm
