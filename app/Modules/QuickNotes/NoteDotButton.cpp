/*
 * Draws a page's dot and, when selected, a ring around it, inside a fixed square frame. setLook
 * takes the whole look at once and repaints only if some part differs; paintEvent then derives
 * size and opacity from it.
 */
#include "app/Modules/QuickNotes/NoteDotButton.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QPainter>

namespace qm {

NoteDotButton::NoteDotButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(frame, frame);
}

void NoteDotButton::setLook(const QColor& color, bool selected, bool hasContent)
{
    if (color == color_ && selected == selected_ && hasContent == hasContent_)
        return;
    color_ = color;
    selected_ = selected;
    hasContent_ = hasContent;
    update();
}

void NoteDotButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Taken in floating point: the middle of the 22-px frame is 11, where an integer QRect centre
    // would give 10.
    const QPointF centre = QRectF(rect()).center();
    const double d = dotDiameter();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QuietAppearance::withOpacity(color_, dotOpacity()));
    painter.drawEllipse(centre, d / 2, d / 2);
    if (selected_) {
        // The ring lies inside a 20-px circle.
        constexpr double width = 1.5;
        const QPalette palette = QuietAppearance::appearancePalette(this);
        painter.setPen(QPen(QuietAppearance::withOpacity(QuietAppearance::primary(palette), 0.45), width));
        painter.setBrush(Qt::NoBrush);
        // The pen straddles its path, so half its width is taken off: (20 - 1.5) / 2 = 9.25, and
        // the stroke ends at radius 10.
        const double r = (ringDiameter - width) / 2;
        painter.drawEllipse(centre, r, r);
    }
}

} // namespace qm
