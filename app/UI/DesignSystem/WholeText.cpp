/*
 * Paints a text on a single line within its box, shortened with an ellipsis at the right where the
 * box is too narrow.
 */
#include "app/UI/DesignSystem/WholeText.hpp"

#include <QFontMetrics>
#include <QPainter>

namespace qm {

void WholeText::drawElided(QPainter& painter, Qt::Alignment alignment) const
{
    painter.setFont(font);
    painter.drawText(box, alignment,
                     QFontMetrics(font).elidedText(text, Qt::ElideRight, static_cast<int>(box.width())));
}

} // namespace qm
