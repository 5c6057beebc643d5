#pragma once

#include "app/Modules/ScreenRecorder/ScreenRecordingError.hpp"

#include <QSize>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;

namespace qm {

struct H264WriterSettings {
    QSize size;                    // even sides
    std::int64_t bitrate = 0;      // average bits per second
    int timeBaseDenominator = 600; // frame times are counted in 1/den s
    int expectedFps = 0;           // 0: none given
    const char* preset = "veryfast";
    const char* x264Params = nullptr; // extra libx264 options ("key=value:key=value")
};

// libx264 High profile, yuv420p, into an MP4 file through libavformat. One thread at a
// time. A writer destroyed before finish() leaves an incomplete file for its owner to
// remove.
class H264Mp4Writer {
public:
    static std::variant<std::unique_ptr<H264Mp4Writer>, ScreenRecordingError> open(const QString& path,
                                                                                   const H264WriterSettings& settings);
    ~H264Mp4Writer();
    H264Mp4Writer(const H264Mp4Writer&) = delete;
    H264Mp4Writer& operator=(const H264Mp4Writer&) = delete;

    // A yuv420p frame of the writer's size at `pts` (in the settings' time base). The
    // error on failure.
    std::optional<ScreenRecordingError> write(AVFrame* frame, std::int64_t pts);
    // Drains the encoder and completes the file.
    std::optional<ScreenRecordingError> finish();

private:
    H264Mp4Writer() = default;
    std::optional<ScreenRecordingError> drain();

    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVPacket* packet_ = nullptr;
    bool headerWritten_ = false;
    bool finished_ = false;
};

// FFmpeg's text for an error code.
QString ffmpegErrorText(int code);

} // namespace qm
