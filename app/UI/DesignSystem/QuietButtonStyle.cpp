/*
 * Maps a button's variant to its padding, colours and border. The results depend on nothing but
 * the variant, the palette passed in and, for the fill, the hover flag, so callers ask again at
 * each paint and get colours that suit the current palette. QuietButton blends the two fills
 * itself.
 */
#include "app/UI/DesignSystem/QuietButtonStyle.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

namespace qm {

int QuietButtonStyle::horizontalPadding() const
{
    switch (variant) {
    case Variant::primary:
    case Variant::secondary:
        return 14;
    case Variant::subtle:
        return 10;
    case Variant::ghost:
        return 8;
    }
    // Reached only if `variant` holds a value outside the cases above; the padding of primary and
    // secondary then applies.
    return 14;
}

int QuietButtonStyle::verticalPadding() const
{
    switch (variant) {
    case Variant::primary:
    case Variant::secondary:
        return 7;
    case Variant::subtle:
        return 5;
    case Variant::ghost:
        return 4;
    }
    return 7;
}

QMargins QuietButtonStyle::padding() const
{
    // QMargins takes left, top, right, bottom, hence the alternating order.
    return {horizontalPadding(), verticalPadding(), horizontalPadding(), verticalPadding()};
}

QColor QuietButtonStyle::textColor(const QPalette& palette) const
{
    switch (variant) {
    case Variant::primary:
        // Stays white in light and dark alike, because it lies on the accent fill and not on the
        // window's colour.
        return Qt::white;
    case Variant::secondary:
    case Variant::subtle:
        return QuietAppearance::primary(palette);
    case Variant::ghost:
        return QuietAppearance::secondary(palette);
    }
    return QuietAppearance::primary(palette);
}

QColor QuietButtonStyle::fill(const QPalette& palette, bool hovered) const
{
    const QColor accent = QuietPalette::accent(palette);
    switch (variant) {
    case Variant::primary:
        // Hovering makes this fill fainter, while the secondary and subtle fills grow stronger.
        return QuietAppearance::withOpacity(accent, hovered ? 0.92 : 1.0);
    case Variant::secondary:
        return QuietAppearance::primaryAt(palette, hovered ? 0.08 : 0.045);
    case Variant::subtle:
        return QuietAppearance::withOpacity(accent, hovered ? 0.18 : 0.11);
    case Variant::ghost:
        return hovered ? QuietPalette::hoverFill(palette) : QColor(Qt::transparent);
    }
    return Qt::transparent;
}

std::optional<QColor> QuietButtonStyle::border(const QPalette& palette) const
{
    switch (variant) {
    case Variant::primary:
        return QuietAppearance::withOpacity(Qt::white, 0.16);
    case Variant::secondary:
        return QuietPalette::hairlineBorder(palette);
    case Variant::subtle:
        return QuietAppearance::withOpacity(QuietPalette::accent(palette), 0.24);
    case Variant::ghost:
        // No value means that no edge is stroked, which differs from a transparent colour.
        return std::nullopt;
    }
    return std::nullopt;
}

// Made anew at each call, so it starts from the application's current font.
QFont QuietButtonStyle::font() { return QuietAppearance::font(fontPixelSize, QFont::Medium); }

} // namespace qm
