#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <functional>

class QWidget;

namespace qm {

// Light or dark, and the hierarchical text colours, read from the desktop palette. Qt 6.4
// has no colour-scheme hint, so the window colour's lightness decides.
namespace QuietAppearance {

bool isDark(const QPalette& palette);
// The palette that decides a widget's appearance: its window's, else the application's.
QPalette appearancePalette(const QWidget* widget);
bool isDark(const QWidget* widget);

// The platform's primary, secondary and tertiary foreground styles.
QColor primary(const QPalette& palette);
QColor secondary(const QPalette& palette);
QColor tertiary(const QPalette& palette);
// The primary colour at an opacity (fills such as "primary at 0.045").
QColor primaryAt(const QPalette& palette, double opacity);
// `color` with its alpha multiplied by `opacity`.
QColor withOpacity(QColor color, double opacity);
// The colour `t` of the way from `from` to `to`, every channel; a spring that overshoots
// (t outside 0…1) stays within the two colours.
QColor mix(const QColor& from, const QColor& to, double t);
// A divider line: the separator colour at the given opacity.
QColor divider(const QPalette& palette, double opacity = 0.45);

// A disabled control is drawn faded, and so is everything inside a disabled container.
inline constexpr double disabledOpacity = 0.4;
// 1 while the widget can be used, else disabledOpacity.
double enabledOpacity(const QWidget* widget);

// The system font at a pixel size (rounded half away from zero) and weight.
QFont font(double pixelSize, QFont::Weight weight = QFont::Normal);
// The same font, made once and kept: for what paints every row of a list at every frame.
const QFont& paintingFont(double pixelSize, QFont::Weight weight = QFont::Normal);

// A colour worked out from a palette each time it is drawn.
using ColorFunction = std::function<QColor(const QPalette&)>;
// One of the palette's named colours, optionally at an opacity.
ColorFunction colorOf(QColor (*color)(const QPalette&), double opacity = 1.0);

} // namespace QuietAppearance
} // namespace qm
