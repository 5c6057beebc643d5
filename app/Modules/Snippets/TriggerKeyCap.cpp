/*
 * Draws a trigger as a rounded, tinted cap, either as a widget of its own or straight into a row
 * that another painter draws. The static font, size and paint functions hold all the measuring and
 * drawing, and the widget passes its own text, font and padding to them, so both uses look alike.
 */
#include "app/Modules/Snippets/TriggerKeyCap.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {
constexpr double fontSize = 11;
constexpr double cornerRadius = 5;
} // namespace

TriggerKeyCap::TriggerKeyCap(const QString& trigger, QFont::Weight weight, QMargins padding, QWidget* parent)
    : QWidget(parent), text_(trigger), padding_(padding)
{
    setFont(capFont(weight));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TriggerKeyCap::setText(const QString& trigger)
{
    // An unchanged text costs neither a new layout nor a repaint.
    if (trigger == text_)
        return;
    text_ = trigger;
    // The size policy is fixed and the size hint follows the text, so the layout must be told to
    // ask for the hint again.
    updateGeometry();
    update();
}

QFont TriggerKeyCap::capFont(QFont::Weight weight) { return QuietAppearance::font(fontSize, weight); }

QSize TriggerKeyCap::capSize(const QString& trigger, const QFont& font, QMargins padding)
{
    const QFontMetrics metrics(font);
    // Text width and line height plus the padding on each side; paint takes the same padding off
    // again, so a box of this size holds the whole text.
    return QSize(metrics.horizontalAdvance(trigger), metrics.height()).grownBy(padding);
}

QSize TriggerKeyCap::sizeHint() const { return capSize(text_, font(), padding_); }

void TriggerKeyCap::paint(QPainter& painter, const QRectF& box, const QString& trigger, const QFont& font,
                          QMargins padding, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = QuietPalette::accent(palette);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(shape, QuietAppearance::withOpacity(accent, 0.12));
    painter.setPen(accent);
    painter.setFont(font);
    // A trigger is what the user types: ";sig" stays ";sig" in Arabic.
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    const QRectF room = box.marginsRemoved(QMarginsF(padding));
    // The cast drops the fraction, so one pixel is added back: a room of 40.6 allows 41, and a
    // text that just fits is not cut by rounding.
    const QString shown = QFontMetrics(font).elidedText(trigger, Qt::ElideRight, static_cast<int>(room.width()) + 1);
    painter.drawText(room, Qt::AlignCenter, shown);
    painter.restore();
}

void TriggerKeyCap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), text_, font(), padding_, QuietAppearance::appearancePalette(this));
}

} // namespace qm
