#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QGuiApplication>

namespace qm {

namespace {

QColor rgb(double r, double g, double b, double a = 1.0)
{
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a));
}

QColor white(double alpha)
{
    return rgb(1, 1, 1, alpha);
}

QColor black(double alpha)
{
    return rgb(0, 0, 0, alpha);
}

} // namespace

QColor QuietColor::resolve(const QPalette& palette) const
{
    return resolve(QuietPalette::appearanceOf(palette));
}

namespace QuietPalette {

Appearance appearanceOf(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? Appearance::dark : Appearance::light;
}

Appearance currentAppearance()
{
    return appearanceOf(QGuiApplication::palette());
}

// Function-local statics: built once, on first use, safely from any thread.
const QuietColor& champagne()
{
    static const QuietColor c{rgb(0.784, 0.663, 0.494), rgb(0.647, 0.506, 0.314)};
    return c;
}

const QuietColor& slateBlue()
{
    static const QuietColor c{rgb(0.49, 0.584, 0.698), rgb(0.329, 0.443, 0.576)};
    return c;
}

const QuietColor& accent()
{
    return champagne();
}

const QuietColor& canvasBackground()
{
    static const QuietColor c{rgb(0.086, 0.09, 0.102), rgb(0.969, 0.961, 0.941)};
    return c;
}

const QuietColor& cardSurface()
{
    static const QuietColor c{white(0.045), white(0.72)};
    return c;
}

const QuietColor& tileSurface()
{
    static const QuietColor c{white(0.055), white(0.64)};
    return c;
}

const QuietColor& hairlineBorder()
{
    static const QuietColor c{white(0.10), black(0.08)};
    return c;
}

const QuietColor& positive()
{
    static const QuietColor c{rgb(0.494, 0.624, 0.557), rgb(0.255, 0.471, 0.369)};
    return c;
}

const QuietColor& warning()
{
    static const QuietColor c{rgb(0.82, 0.659, 0.431), rgb(0.686, 0.471, 0.173)};
    return c;
}

const QuietColor& critical()
{
    static const QuietColor c{rgb(0.8, 0.451, 0.431), rgb(0.69, 0.275, 0.255)};
    return c;
}

QColor hoverFill(const QPalette& palette)
{
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(0.05f);
    return c;
}

} // namespace QuietPalette
} // namespace qm
