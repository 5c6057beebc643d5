/*
 * Draws a rounded, clickable chip with a title, filled with the accent when selected. Its owner
 * sets the selected state through setSelected(), which repaints on a change; it is separate from
 * the button's own checked state. Size and painting share one font and one set of measures, so
 * they have to change together.
 */
#include "app/Modules/KeepAwake/KeepAwakePresetChip.hpp"

#include "app/UI/DesignSystem/KeyboardFocusRing.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {

constexpr int horizontalPadding = 11;
constexpr int verticalPadding = 6;
constexpr double cornerRadius = 7;

QFont chipFont() { return QuietAppearance::font(12, QFont::Medium); }

} // namespace

KeepAwakePresetChip::KeepAwakePresetChip(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Drawn around the chip: a chosen chip is filled with the accent itself.
    new KeyboardFocusRing(*this, [this] { return KeyboardFocusRing::Outline{QRectF(rect()), cornerRadius}; });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KeepAwakePresetChip::setSelected(bool selected)
{
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
}

QSize KeepAwakePresetChip::sizeHint() const
{
    // Measured with the font paintEvent() uses, not the widget's own, or the title might not fit.
    // A title 30 wide gives 30 + 2 * 11 = 52.
    const QFontMetrics metrics(chipFont());
    return {metrics.horizontalAdvance(text()) + 2 * horizontalPadding, metrics.height() + 2 * verticalPadding};
}

void KeepAwakePresetChip::paintEvent(QPaintEvent*)
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(QuietAppearance::enabledOpacity(this));
    // Half a pixel in on each side, so the 1-wide border, centred on the path, fills the outermost
    // pixel instead of being cut off at the edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(shape, selected_ ? QuietPalette::accent(palette) : QuietAppearance::primaryAt(palette, 0.05));
    painter.strokePath(shape, QPen(QuietPalette::hairlineBorder(palette), 1.0));
    painter.setFont(chipFont());
    painter.setPen(selected_ ? QColor(Qt::white) : QuietAppearance::primary(palette));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace qm
