/*
 * A button that paints only its hover fill and leaves its content to the widgets in its layout.
 * Entering and leaving set the target of a spring value, and paintEvent() uses that value as the
 * fill's opacity. Keyboard focus is shown separately by a ring around the same rounded shape.
 */
#include "app/UI/DesignSystem/HoverRowButton.hpp"

#include "app/UI/DesignSystem/KeyboardFocusRing.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/SpringValue.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {
// Shared by the hover fill and the focus ring, so that their corners agree.
constexpr qreal cornerRadius = 7;
} // namespace

HoverRowButton::HoverRowButton(QWidget* parent)
    : QAbstractButton(parent), row_(new QHBoxLayout(this)), hover_(new SpringValue(this, 0.0))
{
    row_->setContentsMargins(7, 5, 7, 5);
    row_->setSpacing(8);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    // The ring becomes a child of this button, which therefore frees it. The outline is a function
    // so that it gives the current size each time it is asked for.
    new KeyboardFocusRing(*this, [this] { return KeyboardFocusRing::Outline{QRectF(rect()), cornerRadius}; });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize HoverRowButton::sizeHint() const { return row_->sizeHint(); }
QSize HoverRowButton::minimumSizeHint() const { return row_->minimumSize(); }

void HoverRowButton::enterEvent(QEnterEvent* event)
{
    // The flag flips at once, while the fill moves towards its target.
    hovered_ = true;
    hover_->animateTo(1.0);
    QAbstractButton::enterEvent(event);
}

void HoverRowButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    hover_->animateTo(0.0);
    QAbstractButton::leaveEvent(event);
}

void HoverRowButton::paintEvent(QPaintEvent*)
{
    // A disabled row does not light up; its content fades by itself.
    const double t = isEnabled() ? hover_->value() : 0.0;
    // Nothing is drawn for a row at rest or disabled.
    if (t <= 0.0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(
        shape, QuietAppearance::withOpacity(QuietPalette::hoverFill(QuietAppearance::appearancePalette(this)), t));
}

} // namespace qm
