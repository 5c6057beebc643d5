/*
 * Paints an antialiased rounded card behind a row, looking its colours up from the palette at each
 * paint.
 */
#include "app/Modules/MicroUtilities/StudioSurface.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

StudioSurface::StudioSurface(double cornerRadius, bool bordered, QWidget* parent)
    : QWidget(parent), cornerRadius_(cornerRadius), bordered_(bordered)
{ }

void StudioSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QuietAppearance::appearancePalette(this);
    // The border is drawn inside the shape.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius_, cornerRadius_);
    painter.fillPath(path, QuietPalette::cardSurface(palette));
    if (bordered_) {
        // The 1-wide pen is centred on the path, so the half-unit inset keeps its line whole: in a
        // 100-wide row the path runs from 0.5 to 99.5 and the line from 0 to 100.
        painter.setPen(QPen(QuietPalette::hairlineBorder(palette), 1));
        painter.drawPath(path);
    }
}

} // namespace qm
