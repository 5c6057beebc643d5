#pragma once

#include <QObject>
#include <QVariantAnimation>

class QWidget;

namespace qm {

// A number that moves to its target along the calm spring and repaints its widget on
// every step (hover fills, press scale, switch knobs).
class SpringValue final : public QObject {
    Q_OBJECT

public:
    SpringValue(QWidget* widget, double initial);

    double value() const { return value_; }
    double target() const { return target_; }
    // Springs from the current value; an unchanged target does nothing.
    void animateTo(double target);
    // Jumps without animation (first display, tests).
    void setImmediately(double value);

private:
    QWidget* widget_;
    QVariantAnimation animation_;
    double value_;
    double target_;
};

} // namespace qm
