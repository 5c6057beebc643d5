/*
 * Draws a short text inside a rounded, outlined cap whose fixed size follows from the text and the
 * font set in the constructor.
 */
#include "app/UI/CommandPalette/KeyCapLabel.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

KeyCapLabel::KeyCapLabel(const QString& text, QWidget* parent) : QWidget(parent), text_(text)
{
    setFont(QuietAppearance::font(10, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize KeyCapLabel::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Leaves 5 pixels at each side and 2 above and below the text, so a 12 pixel wide text gives a
    // 22 pixel wide cap.
    return {metrics.horizontalAdvance(text_) + 10, metrics.height() + 4};
}

void KeyCapLabel::paintEvent(QPaintEvent*)
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    QPainter painter(this);
    // Each text takes the direction of its own letters (a shortcut stays "⌃⌥K" in Arabic).
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel of inset centres the 1 pixel outline on the pixel row, keeping it crisp and
    // inside the widget.
    const QRectF cap = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(cap, 4, 4);
    painter.fillPath(shape, QuietAppearance::primaryAt(palette, 0.07));
    painter.strokePath(shape, QPen(QuietPalette::hairlineBorder(palette), 1.0));
    painter.setPen(QuietAppearance::secondary(palette));
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

} // namespace qm
