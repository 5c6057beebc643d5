/*
 * Turns a size in device-independent pixels into whole device pixels, each side by itself.
 */
#include "platform/ScreenCapture.hpp"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

int pixels(double points, qreal ratio)
{
    const double value = std::round(points * ratio);
    // Negated so that NaN also ends up as 1.
    if (!(value >= 1)) {
        return 1;
    }
    // Capped before the cast, since converting a double beyond int's range is undefined.
    return static_cast<int>(std::min(value, 1.0e9));
}

} // namespace

QSize ScreenCapture::pixelSize(QSizeF points, qreal ratio)
{
    return QSize(pixels(points.width(), ratio), pixels(points.height(), ratio));
}

} // namespace qm
