/*
 * Keeps a shown number and its target, and lets an animation carry the first to the second. Each
 * step writes `value_` and repaints the widget, which is also this object's parent.
 */
#include "app/UI/DesignSystem/SpringValue.hpp"

#include "app/UI/DesignSystem/QuietMetrics.hpp"

#include <QWidget>

namespace qm {

SpringValue::SpringValue(QWidget* widget, double initial)
    : QObject(widget), widget_(widget), value_(initial), target_(initial)
{
    animation_.setEasingCurve(QuietMetrics::calmSpring());
    animation_.setDuration(QuietMetrics::calmSpringDurationMs());
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        value_ = v.toDouble();
        widget_->update();
    });
}

void SpringValue::animateTo(double target)
{
    if (target == target_)
        return;
    // Recorded before the move ends, so repeating the same target midway does not restart the
    // spring.
    target_ = target;
    animation_.stop();
    // A hidden widget has no motion to show, so the value lands at once.
    if (!widget_->isVisible()) {
        setImmediately(target);
        return;
    }
    animation_.setStartValue(value_);
    animation_.setEndValue(target);
    animation_.start();
}

void SpringValue::setImmediately(double value)
{
    animation_.stop();
    value_ = value;
    target_ = value;
    widget_->update();
}

} // namespace qm
