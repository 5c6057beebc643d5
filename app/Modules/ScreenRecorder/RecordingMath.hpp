#pragma once

#include "app/Modules/ScreenRecorder/RecorderExportFormat.hpp"
#include "app/Modules/ScreenRecorder/RecorderQualityPreset.hpp"

#include <QDateTime>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <vector>

namespace qm::RecordingMath {

// One side of a recording: round(points × scale) half away from zero; below 16 → 16,
// else down to even (540.25 × 2 → 1081 → 1080).
int encodedSide(double points, double scale);
QSize encodedSize(QSizeF points, double scale);
// Bits per second of a recording: w × h × 6, at least 2,000,000.
std::int64_t recordingBitrate(QSize pixels);

// The pill's clock: truncated, "mm:ss" below an hour, else "h:mm:ss"; negative → 00:00.
QString formattedElapsed(double seconds);
// The sheet's duration: rounded half away from zero, "mm:ss" with minutes unbounded.
QString formattedDuration(double seconds);

// An MP4 export copies the recording unchanged at scale 1 and balanced quality.
bool isPlainCopy(double scale, RecorderQualityPreset quality);
// Re-encode size: as encodedSide from the recorded pixels.
QSize exportSize(QSize pixels, double scale);
// max(trunc(factor × w × h), 1,200,000) with factor 3 / 6 / 11.
std::int64_t exportBitrate(QSize pixels, RecorderQualityPreset quality);

// Which moments of a clip become GIF frames, and how long each shows.
struct GifFramePlan {
    double durationSeconds = 0.2;        // at least 0.2
    int fps = 15;                        // clamped to 5…30
    int frameCount = 1;                  // ⌊d × fps⌋ when that is 2 or more (at most 360), else 1
    double delaySeconds = 0;             // between frame starts
    std::vector<int> delaysCentiseconds; // cumulative rounding keeps the total at d
    double frameTime(int index) const { return index * delaySeconds; }
};
GifFramePlan gifFramePlan(double durationSeconds, int fps);
// The box a GIF's frames must fit in: ⌊side × scale⌋ (at least 32); a longest side over
// 1280 brings both down in proportion (1920 × 1080 → 1280 × 720), again at least 32.
QSize gifBoundingSize(QSize pixels, double scale);
// A GIF frame's pixel size: the recording brought down, never up, to fit inside
// gifBoundingSize with its shape kept (300 × 20 at 0.5 → 150 × 10 inside 150 × 32).
QSize gifFrameSize(QSize pixels, double scale);

// The pixel size of the file an export writes: the recording's own for a plain copy,
// exportSize for an MP4 re-encode, gifFrameSize for a GIF.
QSize exportedSize(QSize pixels, RecorderExportFormat format, double scale, RecorderQualityPreset quality);

// "Quillmoor-Recording-yyyyMMdd-HHmmss.mp4" (or .gif).
QString saveFileName(const QDateTime& now, RecorderExportFormat format);

} // namespace qm::RecordingMath
