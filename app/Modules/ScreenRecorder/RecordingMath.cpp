/*
 * Pure arithmetic for recordings: it turns sizes, scales, durations and quality choices into
 * encoder sizes, bitrates, clock texts, GIF timing and file names. No function keeps state, so
 * they can be called in any order. Re-encoded MP4 sides go through encodedSide and come out even,
 * while GIF sizes go through gifBoundingSize and then gifFrameSize. exportedSize chooses between
 * these paths and the untouched recording size, so a new export path has to be added there too.
 */
#include "app/Modules/ScreenRecorder/RecordingMath.hpp"

#include <algorithm>
#include <cmath>

namespace qm::RecordingMath {

namespace {

// Whole seconds as an integer, NaN and infinities taken as 0.
std::int64_t wholeSeconds(double seconds, bool round)
{
    if (!std::isfinite(seconds)) {
        return 0;
    }
    return static_cast<std::int64_t>(round ? std::round(seconds) : std::trunc(seconds));
}

// Two is a minimum width, not a limit: 7 gives "07" and 100 stays "100", which lets
// formattedDuration show 6000 seconds as "100:00".
QString twoDigits(std::int64_t value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

} // namespace

int encodedSide(double points, double scale)
{
    const double value = std::round(points * scale);
    if (!std::isfinite(value) || value < 16) {
        return 16;
    }
    // The cap comes before the cast, because converting a double that doesn't fit the integer is
    // undefined. 32768 is even, so the parity step leaves it alone.
    const auto side = static_cast<std::int64_t>(std::min(value, 32768.0));
    return static_cast<int>(side - side % 2);
}

QSize encodedSize(QSizeF points, double scale)
{
    return {encodedSide(points.width(), scale), encodedSide(points.height(), scale)};
}

std::int64_t recordingBitrate(QSize pixels)
{
    // Widening the first factor makes the whole product 64-bit. 640 × 480 × 6 is 1,843,200, which
    // the floor lifts to 2,000,000.
    return std::max<std::int64_t>(std::int64_t{pixels.width()} * pixels.height() * 6, 2'000'000);
}

QString formattedElapsed(double seconds)
{
    const std::int64_t n = wholeSeconds(seconds, false);
    // The form is chosen by n and the digits come from m, so a negative time takes the short form
    // with zeros. 3599.9 is cut to 3599 and reads "59:59"; 3600 reads "1:00:00".
    const std::int64_t m = std::max<std::int64_t>(n, 0);
    if (n < 3600) {
        return twoDigits(m % 3600 / 60) + QLatin1Char(':') + twoDigits(m % 60);
    }
    return QString::number(m / 3600) + QLatin1Char(':') + twoDigits(m % 3600 / 60) + QLatin1Char(':')
        + twoDigits(m % 60);
}

QString formattedDuration(double seconds)
{
    const std::int64_t total = std::max<std::int64_t>(wholeSeconds(seconds, true), 0);
    return twoDigits(total / 60) + QLatin1Char(':') + twoDigits(total % 60);
}

bool isPlainCopy(double scale, RecorderQualityPreset quality)
{
    // A tolerance instead of equality: 0.995 still counts as 1, while 0.98 forces a re-encode.
    return std::abs(scale - 1) < 0.01 && quality == RecorderQualityPreset::balanced;
}

QSize exportSize(QSize pixels, double scale)
{
    return {encodedSide(pixels.width(), scale), encodedSide(pixels.height(), scale)};
}

std::int64_t exportBitrate(QSize pixels, RecorderQualityPreset quality)
{
    const double bits = static_cast<double>(info(quality).mp4BitsPerPixel) * pixels.width() * pixels.height();
    return std::max<std::int64_t>(static_cast<std::int64_t>(std::trunc(bits)), 1'200'000);
}

GifFramePlan gifFramePlan(double durationSeconds, int fps)
{
    GifFramePlan plan;
    plan.durationSeconds = durationSeconds >= 0.2 ? durationSeconds : 0.2; // NaN too
    plan.fps = std::clamp(fps, 5, 30);
    const auto n = static_cast<std::int64_t>(std::floor(plan.durationSeconds * plan.fps));
    // The cap thins the frames but still covers the whole clip: 60 s at 15 fps would be 900
    // frames, so 360 are taken, 60 / 360 ≈ 0.167 s apart. With n = 1, as for 0.2 s at 5 fps, the
    // single frame shows for 1 / fps.
    plan.frameCount = n >= 2 ? static_cast<int>(std::min<std::int64_t>(n, 360)) : 1;
    plan.delaySeconds = n >= 2 ? plan.durationSeconds / plan.frameCount : 1.0 / plan.fps;
    plan.delaysCentiseconds.reserve(static_cast<std::size_t>(plan.frameCount));
    std::int64_t previous = 0;
    for (int i = 1; i <= plan.frameCount; ++i) {
        // Each end is rounded from the clip's start and the delay is the difference, so errors
        // don't add up. 1 s at 15 fps has ends 7, 13, 20 … 100 and delays 7, 6, 7 …; rounding each
        // delay alone would give 15 × 7 = 105.
        const auto end = static_cast<std::int64_t>(std::round(i * plan.delaySeconds * 100));
        plan.delaysCentiseconds.push_back(static_cast<int>(end - previous));
        previous = end;
    }
    return plan;
}

QSize gifBoundingSize(QSize pixels, double scale)
{
    const auto floorAtLeast32 = [](double v) {
        return std::isfinite(v) ? std::max(32, static_cast<int>(std::min(std::floor(v), 32768.0))) : 32;
    };
    int width = floorAtLeast32(pixels.width() * scale);
    int height = floorAtLeast32(pixels.height() * scale);
    const int longest = std::max(width, height);
    if (longest > 1280) {
        const double factor = 1280.0 / longest;
        width = floorAtLeast32(width * factor);
        height = floorAtLeast32(height * factor);
    }
    return {width, height};
}

QSize gifFrameSize(QSize pixels, double scale)
{
    const QSize box = gifBoundingSize(pixels, scale);
    // Leaves early because a zero side would be a divisor in `fitted`.
    if (pixels.width() <= 0 || pixels.height() <= 0) {
        return box;
    }
    // The minimum of 32 can make the box larger than the recording: 20 × 20 at 0.5 gets a 32 × 32
    // box and stays 20 × 20.
    if (pixels.width() <= box.width() && pixels.height() <= box.height()) {
        return pixels;
    }
    // The side that meets its edge of the box first takes it; the other keeps the shape.
    const auto fitted = [](int side, int limit, int along, int alongLimit) {
        const double exact = static_cast<double>(side) * alongLimit / along;
        return std::clamp(static_cast<int>(std::round(exact)), 1, limit);
    };
    // Compares width / box width with height / box height by cross-multiplying, in 64 bits and
    // without division. For 300 × 20 in 150 × 32, 9600 ≥ 3000, so the width takes 150 and the
    // height becomes 20 × 150 / 300 = 10.
    if (std::int64_t{pixels.width()} * box.height() >= std::int64_t{pixels.height()} * box.width()) {
        return {box.width(), fitted(pixels.height(), box.height(), pixels.width(), box.width())};
    }
    return {fitted(pixels.width(), box.width(), pixels.height(), box.height()), box.height()};
}

QSize exportedSize(QSize pixels, RecorderExportFormat format, double scale, RecorderQualityPreset quality)
{
    if (format == RecorderExportFormat::gif) {
        return gifFrameSize(pixels, scale);
    }
    return isPlainCopy(scale, quality) ? pixels : exportSize(pixels, scale);
}

QString saveFileName(const QDateTime& now, RecorderExportFormat format)
{
    // The name is only as fine as a second, so two exports of one format within the same second
    // get the same name.
    return QStringLiteral("Quillmoor-Recording-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"))
        + (format == RecorderExportFormat::mp4 ? QStringLiteral(".mp4") : QStringLiteral(".gif"));
}

} // namespace qm::RecordingMath
