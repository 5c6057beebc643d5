#pragma once

#include <QString>
#include <cstdint>

namespace qm {

// The recorder's errors, shared by the session and the exporter.
struct ScreenRecordingError {
    enum class Kind : std::uint8_t {
        exportFailed,
        failedToCreateWriter,
        noFramesCaptured,
        cancelled
    };
    Kind kind = Kind::exportFailed;
    QString text; // the carried text of exportFailed

    static ScreenRecordingError exportFailed(QString text) { return {Kind::exportFailed, std::move(text)}; }
    static ScreenRecordingError failedToCreateWriter() { return {Kind::failedToCreateWriter, {}}; }
    static ScreenRecordingError noFramesCaptured() { return {Kind::noFramesCaptured, {}}; }
    static ScreenRecordingError cancelled() { return {Kind::cancelled, {}}; }

    QString description() const
    {
        switch (kind) {
        case Kind::failedToCreateWriter:
            return QStringLiteral("Unable to initialize video writer.");
        case Kind::noFramesCaptured:
            return QStringLiteral("No video frames were captured.");
        case Kind::cancelled:
            return QStringLiteral("The export was cancelled.");
        case Kind::exportFailed:
            break;
        }
        return text;
    }
};

} // namespace qm
