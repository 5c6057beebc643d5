/*
 * Draws a ring of fading spokes whose bright end moves on with each timer tick. The show and hide
 * events start and stop the timer, each tick advances `step_` and asks for a repaint, and painting
 * derives every spoke's opacity from `step_` alone.
 */
#include "app/UI/DesignSystem/SpinningIndicator.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace qm {

SpinningIndicator::SpinningIndicator(QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
    // Integer division gives 83 ms a step, so a full turn takes 996 ms.
    timer_.setInterval(1000 / spokes);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % spokes;
        update();
    });
}

void SpinningIndicator::showEvent(QShowEvent* event)
{
    timer_.start();
    QWidget::showEvent(event);
}

void SpinningIndicator::hideEvent(QHideEvent* event)
{
    timer_.stop();
    QWidget::hideEvent(event);
}

void SpinningIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = QuietAppearance::secondary(QuietAppearance::appearancePalette(this));
    const QPointF centre = QRectF(rect()).center();
    const double outer = side / 2.0 - 1;
    const double inner = outer * 0.5;
    for (int i = 0; i < spokes; ++i) {
        // The leading spoke is solid; those behind it fade to a quarter.
        const int behind = (step_ - i + spokes) % spokes;
        QPen pen(QuietAppearance::withOpacity(colour, 1.0 - 0.75 * behind / (spokes - 1)), 1.6);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        // The quarter turn taken off puts spoke 0 at the top; y grows downwards, so rising indexes
        // run clockwise.
        const double angle = 2 * std::numbers::pi * i / spokes - std::numbers::pi / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(centre + direction * inner, centre + direction * outer);
    }
}

} // namespace qm
