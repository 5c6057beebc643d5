#include "app/UI/ControlCenter/TilePainting.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace qm::TilePainting {

void paintBody(QPainter& painter, const QRectF& body, double radius, const QColor& fill, const QColor& border)
{
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    painter.fillPath(shape, fill);
    QPainterPath edge;
    edge.addRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    painter.strokePath(edge, QPen(border, 1.0));
}

void paintTwoLines(QPainter& painter, const QRectF& box, bool rightToLeft, const Line& first, const Line& second)
{
    const QFontMetrics firstMetrics(first.font);
    const QFontMetrics secondMetrics(second.font);
    const double block = firstMetrics.height() + 2 + secondMetrics.height();
    const double top = box.center().y() - block / 2;
    const int width = static_cast<int>(box.width());
    const Qt::Alignment alignment = (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    painter.setFont(first.font);
    painter.setPen(first.color);
    painter.drawText(QRectF(box.left(), top, box.width(), firstMetrics.height()), alignment,
                     firstMetrics.elidedText(first.text, Qt::ElideRight, width));
    painter.setFont(second.font);
    painter.setPen(second.color);
    painter.drawText(QRectF(box.left(), top + firstMetrics.height() + 2, box.width(), secondMetrics.height()),
                     alignment, secondMetrics.elidedText(second.text, Qt::ElideRight, width));
}

} // namespace qm::TilePainting
