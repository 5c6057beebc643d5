#pragma once

#include "app/Modules/ScreenRecorder/RecordedClipInfo.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecordingError.hpp"
#include "platform/RecordingCapture.hpp"

#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace qm {

// Where the time of a recording went, for the benchmark and the tests.
struct RecordingStats {
    int framesCaptured = 0;       // frames the source handed out while recording
    int framesQueued = 0;         // frames given to the encoder
    int framesDropped = 0;        // frames the busy encoder had no room for
    double longestGapSeconds = 0; // between two frames given to the encoder
    double grabSeconds = 0;       // totals over all frames
    double convertSeconds = 0;
    double encodeSeconds = 0;
};

// Records one source into a temporary H.264 MP4 at a fixed size: a capture thread reads
// at most `maxFps` frames a second and converts each (swscale BGRA → yuv420p, scaled to
// the recording's size when a window changed size) into one of `queueDepth` frames; an
// encoder thread feeds them to libx264. A busy encoder costs a dropped frame, never a late
// one. Pausing cuts the paused span out of the timeline; frame times count in 1/600 s and
// strictly increase. Serves one recording and is never restarted. Methods are called on
// one thread (the main thread); onUnexpectedStop comes from the capture thread.
class ScreenRecordingSession {
public:
    struct Options {
        int maxFps = 30;
        int queueDepth = 6;
        // The fastest preset keeps 1080p at 30 fps on two busy cores; the 8×8 transform
        // keeps the stream High profile.
        const char* preset = "ultrafast";
        const char* x264Params = "8x8dct=1";
    };

    ScreenRecordingSession(std::unique_ptr<RecordingSource> source, QSize encodedSize, QString rawVideoPath,
                           Options options);
    ScreenRecordingSession(std::unique_ptr<RecordingSource> source, QSize encodedSize, QString rawVideoPath)
        : ScreenRecordingSession(std::move(source), encodedSize, std::move(rawVideoPath), Options{})
    { }
    // Discards a recording that was neither stopped nor discarded.
    ~ScreenRecordingSession();
    ScreenRecordingSession(const ScreenRecordingSession&) = delete;
    ScreenRecordingSession& operator=(const ScreenRecordingSession&) = delete;

    // Set before start(): called once when the source ends by itself (the window was
    // destroyed), from the capture thread.
    std::function<void(std::optional<ScreenRecordingError>)> onUnexpectedStop;

    // Opens the file and the encoder and starts capture.
    std::optional<ScreenRecordingError> start();
    // Ends capture, drains the encoder and completes the file; blocks until then (call it
    // off the main thread). Zero frames: noFramesCaptured and no file.
    std::variant<RecordedClipInfo, ScreenRecordingError> stop();
    // Ends capture and deletes the file on a thread of its own; returns at once.
    void discard();

    void setPaused(bool paused);
    bool isPaused() const;
    // Recorded time without pauses, never negative; 0 before start.
    double currentElapsedSeconds() const;
    bool hasCapturedFrames() const;
    QSize encodedSize() const;
    const QString& rawVideoPath() const;
    RecordingStats stats() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace qm
