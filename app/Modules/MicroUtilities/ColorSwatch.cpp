/*
 * Paints one colour as a circle or rounded square of fixed size. Setting a colour only stores it
 * and asks for a repaint; the fill is worked out while painting, so without a colour the swatch
 * follows the accent of the palette in force then.
 */
#include "app/Modules/MicroUtilities/ColorSwatch.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {
constexpr double squareCornerRadius = 10;
} // namespace

ColorSwatch::ColorSwatch(Shape shape, int side, QWidget* parent) : QAbstractButton(parent), shape_(shape), side_(side)
{
    setFixedSize(side, side);
    setFocusPolicy(Qt::NoFocus);
}

void ColorSwatch::setColor(std::optional<QColor> color)
{
    // An equal colour causes no repaint.
    if (color_ != color) {
        color_ = std::move(color);
        update();
    }
}

QColor ColorSwatch::paintedColor() const
{
    return color_.value_or(QuietPalette::accent(QuietAppearance::appearancePalette(this)));
}

void ColorSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1 px pen is centred on the path, so the half-pixel inset keeps the edge inside the
    // widget: with a side of 24 the path runs from 0.5 to 23.5 and the stroke covers 0 to 24.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    if (shape_ == Shape::circle) {
        path.addEllipse(shape);
    } else {
        path.addRoundedRect(shape, squareCornerRadius, squareCornerRadius);
    }
    painter.fillPath(path, paintedColor());
    painter.setPen(QPen(QuietPalette::hairlineBorder(QuietAppearance::appearancePalette(this)), 1));
    painter.drawPath(path);
}

} // namespace qm
