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

int titleLines(const QString& title, const QFont& font, double width)
{
    return QFontMetricsF(font).horizontalAdvance(title) > width ? 2 : 1;
}

int textBlockHeight(int lines, const QFont& titleFont, const QFont& secondFont)
{
    return lines * QFontMetrics(titleFont).lineSpacing() + 2 + QFontMetrics(secondFont).height();
}

void paintTwoLines(QPainter& painter, const QRectF& box, bool rightToLeft, const Line& first, const Line& second)
{
    const QFontMetrics firstMetrics(first.font);
    const QFontMetrics secondMetrics(second.font);
    const int lines = titleLines(first.text, first.font, box.width());
    const double block = textBlockHeight(lines, first.font, second.font);
    const double top = box.center().y() - block / 2;
    const int width = static_cast<int>(box.width());
    const Qt::Alignment alignment = (rightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignTop;
    const QRectF titleBox(box.left(), top, box.width(), lines * firstMetrics.lineSpacing());
    QString title = first.text;
    if (lines == 2
        && firstMetrics.boundingRect(titleBox.toRect(), Qt::TextWordWrap, title).height() > titleBox.height())
        title = firstMetrics.elidedText(title, Qt::ElideRight, 2 * width - 8);
    else if (lines == 1)
        title = firstMetrics.elidedText(title, Qt::ElideRight, width);
    painter.setFont(first.font);
    painter.setPen(first.color);
    painter.drawText(titleBox, alignment | Qt::TextWordWrap, title);
    painter.setFont(second.font);
    painter.setPen(second.color);
    painter.drawText(QRectF(box.left(), titleBox.bottom() + 2, box.width(), secondMetrics.height()), alignment,
                     secondMetrics.elidedText(second.text, Qt::ElideRight, width));
}

} // namespace qm::TilePainting
