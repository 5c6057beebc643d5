/*
 * Draws the card by hand and gives it its one layout. The constructor's margins inset the content,
 * with `shadowExtent` added at the bottom, and paintEvent() takes the same strip off the surface.
 * The two must change together, or content and surface drift apart.
 */
#include "app/UI/DesignSystem/QuietCard.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace qm {

QuietCard::QuietCard(int padding, int cornerRadius, QWidget* parent)
    : QWidget(parent), padding_(padding), cornerRadius_(cornerRadius)
{
    setContentsMargins(padding, padding, padding, padding + shadowExtent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QVBoxLayout* QuietCard::vertical(int spacing)
{
    // Later calls return the first layout and ignore `spacing`. A card keeps to one direction,
    // since a Qt widget holds a single layout.
    if (auto* existing = qobject_cast<QVBoxLayout*>(layout()))
        return existing;
    auto* box = new QVBoxLayout(this);
    // The widget's own contents margins already hold the padding; margins here would add to it.
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    return box;
}

QHBoxLayout* QuietCard::horizontal(int spacing)
{
    if (auto* existing = qobject_cast<QHBoxLayout*>(layout()))
        return existing;
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    return box;
}

void QuietCard::paintEvent(QPaintEvent*)
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF surface = QRectF(rect()).adjusted(0, 0, 0, -shadowExtent);

    QPainterPath shape;
    shape.addRoundedRect(surface, cornerRadius_, cornerRadius_);
    // Black at 4 %, spread downwards: a few offset copies of the shape, kept outside the
    // translucent surface so it never shows through.
    for (int i = shadowExtent; i >= 1; --i) {
        QPainterPath ring;
        ring.addRoundedRect(surface.translated(0, i).adjusted(0.5, 0, -0.5, 0), cornerRadius_, cornerRadius_);
        // Alpha is 4, 6 and 8 for offsets 3, 2 and 1; the rings overlap, so the shadow is darkest
        // right under the surface.
        painter.fillPath(ring.subtracted(shape), QColor(0, 0, 0, 4 + (shadowExtent - i) * 2));
    }
    painter.fillPath(shape, QuietPalette::cardSurface(palette));
    QPainterPath border;
    // Half a pixel inwards, so the one-pixel stroke falls inside the surface's edge.
    border.addRoundedRect(surface.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius_ - 0.5, cornerRadius_ - 0.5);
    painter.strokePath(border, QPen(QuietPalette::hairlineBorder(palette), 1.0));
}

} // namespace qm
