#pragma once

#include <QPointF>
#include <array>
#include <optional>

namespace qm {

// Recognises a sideways shake of the pointer during a drag: four counted reversals of
// horizontal direction within 0.45 s, each after a leg of at least 18 points, then a
// pause of 1.2 s. Fed one pointer position per motion event; constant work and no
// allocation per event.
class MouseShakeDetector {
public:
    static constexpr double coolDownSeconds = 1.2;
    static constexpr double minimumStep = 1.5;
    static constexpr double minimumHorizontalStep = 2.5;
    static constexpr double minimumLeg = 18;
    static constexpr double reversalWindowSeconds = 0.45;
    static constexpr int reversalsForShake = 4;

    // `now` in seconds of a monotonic clock. True when this position completes a shake.
    bool recordDrag(QPointF location, double now);
    // Forgets the current drag; a running pause after a shake stays.
    void reset();

    int reversalCount() const { return reversalCount_; }
    int lastDirectionX() const { return lastDirectionX_; }
    double accumulatedLegDistance() const { return accumulatedLegDistance_; }
    std::optional<double> lastTriggeredAt() const { return lastTriggeredAt_; }

private:
    void dropStaleReversals(double now);

    std::optional<QPointF> lastLocation_;
    int lastDirectionX_ = 0;
    double accumulatedLegDistance_ = 0;
    // Never more than four: the fourth completes a shake and empties the list.
    std::array<double, reversalsForShake> reversalTimestamps_{};
    int reversalCount_ = 0;
    std::optional<double> lastTriggeredAt_; // none: never
};

} // namespace qm
