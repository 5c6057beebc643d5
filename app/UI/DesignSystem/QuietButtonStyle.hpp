#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPalette>
#include <cstdint>
#include <optional>

namespace qm {

// The four looks of every button of the system. Pressing changes only the scale,
// hovering only the fill; the border is the same in every state.
struct QuietButtonStyle {
    enum class Variant : std::uint8_t {
        primary,
        secondary,
        subtle,
        ghost
    };

    Variant variant = Variant::secondary;

    static constexpr double pressedScale = 0.985;
    static constexpr int cornerRadius = 8;
    static constexpr double fontPixelSize = 12.5;

    // Horizontal and vertical padding around the label.
    int horizontalPadding() const;
    int verticalPadding() const;
    QMargins padding() const;
    // Subtle buttons are capsules; the others rounded rectangles of radius 8.
    bool isCapsule() const { return variant == Variant::subtle; }

    QColor textColor(const QPalette& palette) const;
    QColor fill(const QPalette& palette, bool hovered) const;
    // Absent for ghost buttons.
    std::optional<QColor> border(const QPalette& palette) const;
    // 12.5 px medium.
    static QFont font();

    bool operator==(const QuietButtonStyle&) const = default;
};

} // namespace qm
