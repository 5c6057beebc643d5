/*
 * Fills a faint capsule over the label's whole area, then lets QuietLabel draw the text on top.
 */
#include "app/UI/DesignSystem/CapsuleLabel.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

CapsuleLabel::CapsuleLabel(QFont::Weight weight, double fillOpacity, QWidget* parent)
    : QuietLabel(QString(), 10.5, weight, &QuietAppearance::secondary, parent), fillOpacity_(fillOpacity)
{
    setContentsMargins(6, 2, 6, 2);
    setOwnDirection(true);
}

void CapsuleLabel::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    // A radius of half the height makes both ends semicircles: 9 for a label 18 high.
    capsule.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(capsule, QuietAppearance::primaryAt(QuietAppearance::appearancePalette(this), fillOpacity_));
    // Ended before the base class paints, as a widget can have only one active painter.
    painter.end();
    QuietLabel::paintEvent(event);
}

} // namespace qm
