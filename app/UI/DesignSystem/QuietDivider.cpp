/*
 * Fills a widget fixed at one pixel high with the separator colour, which is worked out from the
 * palette on each paint rather than stored.
 */
#include "app/UI/DesignSystem/QuietDivider.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QPainter>

namespace qm {

QuietDivider::QuietDivider(double opacity, QWidget* parent) : QWidget(parent), opacity_(opacity)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void QuietDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QuietAppearance::divider(QuietAppearance::appearancePalette(this), opacity_));
}

} // namespace qm
