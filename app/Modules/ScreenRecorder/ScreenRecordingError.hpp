#pragma once

#include <QString>
#include <cstdint>

namespace qm {

class LocalizationManager;

// The recorder's errors, shared by the session, the encoder and the exporter. They carry
// what failed and FFmpeg's or the file system's own words, never sentences: those are
// made in the UI language when the error is shown.
struct ScreenRecordingError {
    enum class Kind : std::uint8_t {
        exportFailed, // `detail` as it stands (the file system's words)
        failedToCreateWriter,
        noFramesCaptured,
        cancelled,
        ffmpegMissing,       // `detail`: why FFmpeg could not be loaded
        recordingUnreadable, // `detail`: FFmpeg's reason
        noVideoTrack,
        outOfMemory,
        videoUnreadable, // the decoder could not be opened
        videoReadFailed, // reading a frame failed
        mp4Unavailable,  // `detail`
        h264EncoderMissing,
        encoderRefusedSettings, // `detail`
        fileNotWritable,        // `file`, `detail`
        mp4HeaderFailed,        // `detail`
        encodingFailed,         // `detail`
        mp4WriteFailed,         // `detail`
        mp4FinishFailed,        // `detail`
        fileNotPlaced,          // `file`: the finished export could not take its name
        exportOverSource,
        mp4ExportFailed,
        gifEncodingFailed,
        gifDestinationFailed,
        sourceGone,
    };
    Kind kind = Kind::exportFailed;
    QString detail = {};
    QString file = {};

    static ScreenRecordingError exportFailed(QString text) { return {Kind::exportFailed, std::move(text)}; }
    static ScreenRecordingError failedToCreateWriter() { return {Kind::failedToCreateWriter}; }
    static ScreenRecordingError noFramesCaptured() { return {Kind::noFramesCaptured}; }
    static ScreenRecordingError cancelled() { return {Kind::cancelled}; }
    static ScreenRecordingError of(Kind kind, QString detail = {}) { return {kind, std::move(detail)}; }

    // What the user is told, in the UI language.
    QString description(const LocalizationManager& texts) const;
};

} // namespace qm
