/*
 * Turns a recorder error into the text shown to the user. The kind selects a localization key,
 * which is looked up with the error's detail and file as arguments; a kind without a key yields
 * its detail unchanged. Nothing is stored, so the wording follows the manager passed in with the
 * call.
 */
#include "app/Modules/ScreenRecorder/ScreenRecordingError.hpp"

#include "core/I18n/LocalizationManager.hpp"

namespace qm {
namespace {

// The text key of each kind; none for one whose detail is said as it stands.
const char* keyOf(ScreenRecordingError::Kind kind)
{
    using Kind = ScreenRecordingError::Kind;
    // There is no default label, so a compiler that checks enum switches can point out a new kind
    // without a case. Such a kind would otherwise reach the final return and show its bare detail,
    // which may be empty.
    switch (kind) {
    // Also the kind of a default-constructed error, whose text is therefore just its detail.
    case Kind::exportFailed:
        return nullptr;
    case Kind::failedToCreateWriter:
        return "module.recorder.error.writer";
    case Kind::noFramesCaptured:
        return "module.recorder.error.no_frames";
    case Kind::cancelled:
        return "module.recorder.error.cancelled";
    case Kind::ffmpegMissing:
        return "module.recorder.error.ffmpeg_missing";
    case Kind::recordingUnreadable:
        return "module.recorder.error.recording_unreadable";
    case Kind::noVideoTrack:
        return "module.recorder.error.no_video_track";
    case Kind::outOfMemory:
        return "module.recorder.error.out_of_memory";
    case Kind::videoUnreadable:
        return "module.recorder.error.video_unreadable";
    case Kind::videoReadFailed:
        return "module.recorder.error.video_read_failed";
    case Kind::mp4Unavailable:
        return "module.recorder.error.mp4_unavailable";
    case Kind::h264EncoderMissing:
        return "module.recorder.error.h264_missing";
    case Kind::encoderRefusedSettings:
        return "module.recorder.error.encoder_settings";
    case Kind::fileNotWritable:
        return "module.recorder.error.file_not_writable";
    case Kind::mp4HeaderFailed:
        return "module.recorder.error.mp4_header";
    case Kind::encodingFailed:
        return "module.recorder.error.encoding_failed";
    case Kind::mp4WriteFailed:
        return "module.recorder.error.mp4_write_failed";
    case Kind::mp4FinishFailed:
        return "module.recorder.error.mp4_finish_failed";
    case Kind::fileNotPlaced:
        return "module.recorder.error.file_not_placed";
    case Kind::exportOverSource:
        return "module.recorder.error.export_over_source";
    case Kind::mp4ExportFailed:
        return "module.recorder.error.mp4_export_failed";
    case Kind::gifEncodingFailed:
        return "module.recorder.error.gif_encoding_failed";
    case Kind::gifDestinationFailed:
        return "module.recorder.error.gif_destination";
    case Kind::sourceGone:
        return "module.recorder.error.source_gone";
    }
    // Reached only by a value that none of the cases names; it is then treated like exportFailed.
    return nullptr;
}

} // namespace

QString ScreenRecordingError::description(const LocalizationManager& texts) const
{
    const char* key = keyOf(kind);
    if (!key)
        return detail;
    // Both arguments are passed whatever the kind, so a translation can use either; one the error
    // did not set is an empty string.
    return texts.string(QString::fromLatin1(key), {{QStringLiteral("reason"), detail}, {QStringLiteral("file"), file}});
}

} // namespace qm
