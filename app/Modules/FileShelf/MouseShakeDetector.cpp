/*
 * Turns a stream of drag positions into a yes or no on whether the pointer is being shaken.
 * recordDrag adds up horizontal travel, stores the time of each counted reversal and lets
 * dropStaleReversals remove old ones.
 */
#include "app/Modules/FileShelf/MouseShakeDetector.hpp"

#include <cmath>

namespace qm {

void MouseShakeDetector::reset()
{
    lastLocation_.reset();
    lastDirectionX_ = 0;
    accumulatedLegDistance_ = 0;
    reversalCount_ = 0;
}

// Compacts the array in place; kept never passes i, so no unread time is overwritten. At now =
// 0.5, times 0, 0.2 and 0.4 shrink to 0.2 and 0.4.
void MouseShakeDetector::dropStaleReversals(double now)
{
    int kept = 0;
    for (int i = 0; i < reversalCount_; ++i) {
        if (now - reversalTimestamps_[i] <= reversalWindowSeconds) {
            reversalTimestamps_[kept++] = reversalTimestamps_[i];
        }
    }
    reversalCount_ = kept;
}

bool MouseShakeDetector::recordDrag(QPointF location, double now)
{
    const bool coolingDown = lastTriggeredAt_ && now - *lastTriggeredAt_ <= coolDownSeconds;
    if (!coolingDown && lastLocation_) {
        const double dx = location.x() - lastLocation_->x();
        const double dy = location.y() - lastLocation_->y();
        const int direction = dx > minimumHorizontalStep ? 1 : (dx < -minimumHorizontalStep ? -1 : 0);
        if (std::hypot(dx, dy) > minimumStep && direction != 0) {
            // The leg grows by every qualifying step, whichever way it goes.
            accumulatedLegDistance_ += std::abs(dx);
            if (lastDirectionX_ == 0) {
                lastDirectionX_ = direction;
            } else if (direction != lastDirectionX_ && accumulatedLegDistance_ >= minimumLeg) {
                // The list is full only after a shake, which empties it.
                reversalTimestamps_[reversalCount_++] = now;
                dropStaleReversals(now);
                lastDirectionX_ = direction;
                accumulatedLegDistance_ = 0;
                if (reversalCount_ >= reversalsForShake) {
                    reversalCount_ = 0;
                    lastTriggeredAt_ = now;
                    lastLocation_ = location;
                    return true;
                }
            }
        }
    }
    lastLocation_ = location;
    return false;
}

} // namespace qm
