#pragma once

#include <QEasingCurve>

namespace qm {

// Layout constants of every view (device-independent pixels) and the one animation of
// hover and press transitions.
namespace QuietMetrics {

inline constexpr int outerMargin = 20;
inline constexpr int cardPadding = 14;
inline constexpr int sectionSpacing = 14;
inline constexpr int itemSpacing = 10;
inline constexpr int cornerRadiusLarge = 14;
inline constexpr int cornerRadiusMedium = 10;
inline constexpr int cornerRadiusSmall = 8;

// A critically-near spring: response 0.26 s, damping fraction 0.86, no blend.
inline constexpr double springResponse = 0.26;
inline constexpr double springDampingFraction = 0.86;

// The spring as an easing curve over calmSpringDurationMs; it ends exactly at 1.
QEasingCurve calmSpring();
// How long the spring takes to come within 0.1 % of its target.
int calmSpringDurationMs();
// Position of the spring (0 at rest, 1 at the target) after `seconds`.
double springPosition(double seconds);

} // namespace QuietMetrics
} // namespace qm
