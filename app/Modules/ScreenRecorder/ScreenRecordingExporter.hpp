#pragma once

#include "app/Modules/ScreenRecorder/RecordedClipInfo.hpp"
#include "app/Modules/ScreenRecorder/RecorderQualityPreset.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecordingError.hpp"

#include <QString>
#include <atomic>
#include <optional>

namespace qm {

class StagedExportRecord;

// Turns a finished recording into the file the user chose: an MP4 (a plain copy at scale
// 1 and balanced quality, else decoded, scaled and encoded again with libx264) or a GIF
// that loops for ever (palettegen and paletteuse, the gif muxer). Blocking: run off the
// main thread. Everything is written to a new "<destination>.part" (beside any file of
// that name, which stays) and renamed over the destination only when complete; a failure
// or a cancellation removes the partial file and leaves an existing destination untouched.
// `cancel` is read before every frame. The partial file is noted in `record` (when given)
// before it has its name and forgotten once it is gone, so that a start after a crash can
// remove it. The recording itself is only
// read.
namespace ScreenRecordingExporter {

std::optional<ScreenRecordingError> exportMP4(const RecordedClipInfo& clip, const QString& destination, double scale,
                                              RecorderQualityPreset quality, const std::atomic<bool>& cancel,
                                              StagedExportRecord* record = nullptr);
std::optional<ScreenRecordingError> exportGIF(const RecordedClipInfo& clip, const QString& destination, int fps,
                                              double scale, RecorderQualityPreset quality,
                                              const std::atomic<bool>& cancel, StagedExportRecord* record = nullptr);

// True when `destination` names the recording itself (which writing it would destroy).
bool isSameFile(const QString& destination, const QString& rawVideoPath);

} // namespace ScreenRecordingExporter
} // namespace qm
