/*
 * Picks each colour in two steps: the public function asks QuietAppearance whether the palette is
 * dark, then a private function of that one flag returns the matching variant. Nothing is cached,
 * so a caller that passes the current palette on each paint follows a change of appearance. To
 * alter a shade, edit both halves of its pair.
 */
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"

namespace qm::QuietPalette {

namespace {

QColor rgb(double r, double g, double b, double a = 1.0)
{
    // Components are fractions from 0 to 1, not 0 to 255.
    QColor color;
    color.setRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a));
    return color;
}

QColor white(double alpha) { return rgb(1, 1, 1, alpha); }
QColor black(double alpha) { return rgb(0, 0, 0, alpha); }

bool dark(const QPalette& palette) { return QuietAppearance::isDark(palette); }

QColor champagneOf(bool dark) { return dark ? rgb(0.784, 0.663, 0.494) : rgb(0.647, 0.506, 0.314); }
QColor slateBlueOf(bool dark) { return dark ? rgb(0.49, 0.584, 0.698) : rgb(0.329, 0.443, 0.576); }
// Shares the champagne pair, so changing that changes the accent as well.
QColor accentOf(bool dark) { return champagneOf(dark); }
QColor canvasBackgroundOf(bool dark) { return dark ? rgb(0.086, 0.09, 0.102) : rgb(0.969, 0.961, 0.941); }
// White in both modes, only the alpha differs, so what lies behind shows through: very much on
// dark at 4.5 %, little on light at 72 %.
QColor cardSurfaceOf(bool dark) { return dark ? white(0.045) : white(0.72); }
QColor tileSurfaceOf(bool dark) { return dark ? white(0.055) : white(0.64); }
// Switches from white to black, as a faint white line would be lost on a light background.
QColor hairlineBorderOf(bool dark) { return dark ? white(0.10) : black(0.08); }
QColor positiveOf(bool dark) { return dark ? rgb(0.494, 0.624, 0.557) : rgb(0.255, 0.471, 0.369); }
QColor warningOf(bool dark) { return dark ? rgb(0.82, 0.659, 0.431) : rgb(0.686, 0.471, 0.173); }
QColor criticalOf(bool dark) { return dark ? rgb(0.8, 0.451, 0.431) : rgb(0.69, 0.275, 0.255); }

} // namespace

QColor champagne(const QPalette& palette) { return champagneOf(dark(palette)); }
QColor slateBlue(const QPalette& palette) { return slateBlueOf(dark(palette)); }
QColor accent(const QPalette& palette) { return accentOf(dark(palette)); }
QColor canvasBackground(const QPalette& palette) { return canvasBackgroundOf(dark(palette)); }
QColor cardSurface(const QPalette& palette) { return cardSurfaceOf(dark(palette)); }
QColor tileSurface(const QPalette& palette) { return tileSurfaceOf(dark(palette)); }
QColor hairlineBorder(const QPalette& palette) { return hairlineBorderOf(dark(palette)); }
// Has no pair of its own; the primary text colour already changes with the palette.
QColor hoverFill(const QPalette& palette) { return QuietAppearance::primaryAt(palette, 0.05); }
QColor positive(const QPalette& palette) { return positiveOf(dark(palette)); }
QColor warning(const QPalette& palette) { return warningOf(dark(palette)); }
QColor critical(const QPalette& palette) { return criticalOf(dark(palette)); }

} // namespace qm::QuietPalette
