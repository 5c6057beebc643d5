/*
 * Computes an underdamped spring in closed form and wraps it as an easing curve. The curve's
 * progress is scaled by settleSeconds(), so an animation keeps the spring's real pace only when it
 * runs for calmSpringDurationMs().
 */
#include "app/UI/DesignSystem/QuietMetrics.hpp"

#include <cmath>
#include <numbers>

namespace qm::QuietMetrics {

namespace {

constexpr double settleTolerance = 0.001;

double angularFrequency() { return 2.0 * std::numbers::pi / springResponse; }

double settleSeconds()
{
    // The envelope e^(-ζωt) bounds the overshoot; solve it for the tolerance.
    return std::log(1.0 / settleTolerance) / (springDampingFraction * angularFrequency());
}

qreal springEasing(qreal progress)
{
    // The spring itself is still slightly off its target here, so the end is pinned to 1.
    if (progress >= 1.0)
        return 1.0;
    return springPosition(progress * settleSeconds());
}

} // namespace

double springPosition(double seconds)
{
    if (seconds <= 0.0)
        return 0.0;
    const double omega = angularFrequency();
    const double zeta = springDampingFraction;
    // The damping fraction must stay below 1: at 1 this is zero, and it divides below.
    const double damped = omega * std::sqrt(1.0 - zeta * zeta);
    const double envelope = std::exp(-zeta * omega * seconds);
    return 1.0 - envelope * (std::cos(damped * seconds) + zeta * omega / damped * std::sin(damped * seconds));
}

int calmSpringDurationMs() { return static_cast<int>(std::round(settleSeconds() * 1000.0)); }

QEasingCurve calmSpring()
{
    QEasingCurve curve;
    curve.setCustomType(&springEasing);
    return curve;
}

} // namespace qm::QuietMetrics
