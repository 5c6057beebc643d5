/*
 * Keeps a sampled colour as clamped doubles and writes it out in several notations. The
 * constructor clamps once, so the text methods can rely on components within 0 to 1. Rounding
 * happens only as a text is written, and the stored components keep their precision.
 */
#include "app/Modules/MicroUtilities/SampledColorRecord.hpp"

#include "core/Engines/DecimalText.hpp"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// Not-a-number is tested first, since it fails each comparison in std::clamp and would come back
// unchanged.
double clampedComponent(double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); }

// Halves away from zero: 127.5 is 128.
int channel(double component) { return static_cast<int>(std::round(component * 255.0)); }

int rounded(double value) { return static_cast<int>(std::round(value)); }

} // namespace

SampledColorRecord::SampledColorRecord(QUuid id, double red, double green, double blue, double alpha,
                                       QDateTime sampledAt)
    : id_(id)
    , red_(clampedComponent(red))
    , green_(clampedComponent(green))
    , blue_(clampedComponent(blue))
    , alpha_(clampedComponent(alpha))
    , sampledAt_(std::move(sampledAt))
{ }

QString SampledColorRecord::hexString() const
{
    return QString::asprintf("#%02X%02X%02X", channel(red_), channel(green_), channel(blue_));
}

QString SampledColorRecord::rgbString() const
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(channel(red_)).arg(channel(green_)).arg(channel(blue_));
}

QString SampledColorRecord::hslString() const
{
    const double r = red_;
    const double g = green_;
    const double b = blue_;
    const double maxValue = std::max({r, g, b});
    const double minValue = std::min({r, g, b});
    const double d = maxValue - minValue;
    const double l = (maxValue + minValue) / 2;
    double hue = 0;
    double saturation = 0;
    // Below this spread the colour counts as grey: hue and saturation stay 0, and black is kept
    // from dividing by zero.
    if (d > 0.0001) {
        // For 1, 0.5, 0 the spread is 1 and the lightness 0.5, so the second form gives 100%; the
        // hue is 0.5 of a sixth, or 30 degrees.
        saturation = (l > 0.5 ? d / (2 - maxValue - minValue) : d / (maxValue + minValue)) * 100;
        if (maxValue == r) {
            // The 6 keeps the hue from going negative: 1, 0, 0.5 gives -0.5 + 6 = 5.5, or 330
            // degrees.
            hue = (g - b) / d + (g < b ? 6 : 0);
        } else if (maxValue == g) {
            hue = (b - r) / d + 2;
        } else {
            hue = (r - g) / d + 4;
        }
        hue = hue / 6 * 360;
    }
    return QStringLiteral("hsl(%1, %2%, %3%)").arg(rounded(hue)).arg(rounded(saturation)).arg(rounded(l * 100));
}

QString SampledColorRecord::swiftUIColorString() const
{
    return QStringLiteral("Color(red: %1, green: %2, blue: %3)")
        .arg(DecimalText::printfFixed(red_, 3), DecimalText::printfFixed(green_, 3),
             DecimalText::printfFixed(blue_, 3));
}

QColor SampledColorRecord::color() const
{
    return QColor::fromRgbF(float(red_), float(green_), float(blue_), float(alpha_));
}

} // namespace qm
