/*
 * Derives text colours, fades and fonts from a palette and the application's font. The text shades
 * share the palette's WindowText colour and differ in alpha, which for the named ones also depends
 * on isDark. Widgets get their palette through appearancePalette, and colorOf packs a colour
 * function with an opacity, to be called with a palette later.
 */
#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QApplication>
#include <QWidget>
#include <cmath>
#include <map>
#include <utility>

namespace qm::QuietAppearance {

bool isDark(const QPalette& palette) { return palette.color(QPalette::Window).lightnessF() < 0.5; }

QPalette appearancePalette(const QWidget* widget)
{
    // Asking the window passes over palettes set on the widget itself or on parents in between, so
    // everything in one window agrees on light or dark.
    if (widget != nullptr) {
        if (const QWidget* window = widget->window())
            return window->palette();
    }
    return QApplication::palette();
}

bool isDark(const QWidget* widget) { return isDark(appearancePalette(widget)); }

QColor withOpacity(QColor color, double opacity)
{
    // Multiplying fades an already translucent colour further: alpha 0.5 at opacity 0.6 becomes
    // 0.3.
    color.setAlphaF(static_cast<float>(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

QColor primary(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(isDark(palette) ? 0.88f : 0.85f);
    return color;
}

QColor secondary(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(isDark(palette) ? 0.55f : 0.50f);
    return color;
}

QColor tertiary(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(isDark(palette) ? 0.30f : 0.28f);
    return color;
}

QColor primaryAt(const QPalette& palette, double opacity)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

QColor divider(const QPalette& palette, double opacity)
{
    QColor color = isDark(palette) ? QColor(255, 255, 255) : QColor(0, 0, 0);
    // The default opacity of 0.45 gives an alpha of 0.16 * 0.45 = 0.072.
    color.setAlphaF(static_cast<float>(std::clamp(0.16 * opacity, 0.0, 1.0)));
    return color;
}

QColor mix(const QColor& from, const QColor& to, double t)
{
    const auto k = static_cast<float>(std::clamp(t, 0.0, 1.0));
    const auto lerp = [k](float a, float b) { return a + (b - a) * k; };
    QColor result;
    result.setRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()), lerp(from.blueF(), to.blueF()),
                   lerp(from.alphaF(), to.alphaF()));
    return result;
}

double enabledOpacity(const QWidget* widget) { return widget->isEnabled() ? 1.0 : disabledOpacity; }

QFont font(double pixelSize, QFont::Weight weight)
{
    QFont result = QApplication::font();
    // Qt wants a pixel size above zero, so anything that rounds to less is raised to 1; 12.5
    // becomes 13.
    result.setPixelSize(std::max(1, static_cast<int>(std::round(pixelSize))));
    result.setWeight(weight);
    return result;
}

const QFont& paintingFont(double pixelSize, QFont::Weight weight)
{
    // A std::map keeps its elements in place as it grows, so references handed out earlier stay
    // valid. Entries must not be erased while callers may hold them.
    static std::map<std::pair<double, int>, QFont> made;
    const auto key = std::pair(pixelSize, static_cast<int>(weight));
    auto found = made.find(key);
    if (found == made.end())
        found = made.emplace(key, font(pixelSize, weight)).first;
    return found->second;
}

ColorFunction colorOf(QColor (*color)(const QPalette&), double opacity)
{
    return [color, opacity](const QPalette& palette) { return withOpacity(color(palette), opacity); };
}

} // namespace qm::QuietAppearance
