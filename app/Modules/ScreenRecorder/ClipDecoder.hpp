#pragma once

#include "app/Modules/ScreenRecorder/ScreenRecordingError.hpp"

#include <QString>
#include <memory>
#include <optional>
#include <variant>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace qm {

// Reads the frames of a recording's video track in order, with their times in seconds
// from the start of the track.
class ClipDecoder {
public:
    // The error (noVideoTrack when the file has none).
    static std::variant<std::unique_ptr<ClipDecoder>, ScreenRecordingError> open(const QString& path);
    ~ClipDecoder();
    ClipDecoder(const ClipDecoder&) = delete;
    ClipDecoder& operator=(const ClipDecoder&) = delete;

    struct End { };
    // The next frame (owned by the decoder, valid until the next call), End, or an error.
    std::variant<AVFrame*, End, ScreenRecordingError> next();
    double timeOf(const AVFrame* frame) const;
    // The track's duration in seconds, 0 when unknown.
    double durationSeconds() const;
    // The track's average frame rate rounded, 30 when unknown.
    int averageFps() const;

private:
    ClipDecoder() = default;

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    int stream_ = -1;
    bool draining_ = false;
    std::optional<long long> firstPts_;
};

} // namespace qm
