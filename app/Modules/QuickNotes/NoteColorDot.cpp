/*
 * Paints one filled, antialiased circle across a widget whose size the constructor fixes; setColor
 * ignores an equal colour and otherwise stores it and schedules the repaint.
 */
#include "app/Modules/QuickNotes/NoteColorDot.hpp"

#include <QPainter>

namespace qm {

NoteColorDot::NoteColorDot(int diameter, QWidget* parent) : QWidget(parent), diameter_(diameter)
{
    setFixedSize(diameter, diameter);
}

void NoteColorDot::setColor(const QColor& color)
{
    if (color == color_)
        return;
    color_ = color;
    update();
}

void NoteColorDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(QRectF(rect()));
}

} // namespace qm
