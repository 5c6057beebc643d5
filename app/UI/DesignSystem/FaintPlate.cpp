/*
 * Fills the widget's area with one rounded rectangle, beneath any child widgets.
 */
#include "app/UI/DesignSystem/FaintPlate.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

FaintPlate::FaintPlate(double cornerRadius, double opacity, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius), opacity_(opacity)
{ }

void FaintPlate::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    // The colour is looked up at each paint, so a repaint is enough to follow a changed palette.
    painter.fillPath(plate, QuietAppearance::primaryAt(QuietAppearance::appearancePalette(this), opacity_));
}

} // namespace qm
