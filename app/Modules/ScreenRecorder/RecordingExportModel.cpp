/*
 * Implements the setters and the two derived values of the export sheet's state. The setters share
 * assign, which stores a value and signals only when it differs, while duration and output size
 * are worked out by RecordingMath at each call and so cannot go stale.
 */
#include "app/Modules/ScreenRecorder/RecordingExportModel.hpp"

#include "app/Modules/ScreenRecorder/RecordingMath.hpp"

namespace qm {

namespace {

// The field is written before the signal goes out, so a slot that reads the getters sees the new
// value. Setting an equal value ends here, without a signal.
template <typename T, typename Signal> void assign(RecordingExportModel* model, T& field, T value, Signal changed)
{
    if (field == value) {
        return;
    }
    field = std::move(value);
    emit(model->*changed)();
}

} // namespace

// The default frame rate is taken as given: one that matches no segment stays in the model until
// the user picks another.
RecordingExportModel::RecordingExportModel(RecordedClipInfo clip, RecorderExportFormat defaultFormat, int defaultGIFFPS,
                                           QObject* parent)
    : QObject(parent), clip_(std::move(clip)), selectedFormat_(defaultFormat), gifFPS_(defaultGIFFPS)
{ }

void RecordingExportModel::setSelectedFormat(RecorderExportFormat format)
{
    assign(this, selectedFormat_, format, &RecordingExportModel::selectedFormatChanged);
}

void RecordingExportModel::setGifFPS(int fps) { assign(this, gifFPS_, fps, &RecordingExportModel::gifFPSChanged); }

void RecordingExportModel::setScale(double scale) { assign(this, scale_, scale, &RecordingExportModel::scaleChanged); }

void RecordingExportModel::setQuality(RecorderQualityPreset quality)
{
    assign(this, quality_, quality, &RecordingExportModel::qualityChanged);
}

void RecordingExportModel::setExporting(bool exporting)
{
    assign(this, isExporting_, exporting, &RecordingExportModel::isExportingChanged);
}

void RecordingExportModel::setExportedPath(std::optional<QString> path)
{
    assign(this, exportedPath_, std::move(path), &RecordingExportModel::exportedPathChanged);
}

void RecordingExportModel::setErrorMessage(std::optional<QString> message)
{
    assign(this, errorMessage_, std::move(message), &RecordingExportModel::errorMessageChanged);
}

QString RecordingExportModel::formattedDuration() const
{
    return RecordingMath::formattedDuration(clip_.durationSeconds);
}

QSize RecordingExportModel::outputSize() const
{
    // The GIF frame rate has no part in the size.
    return RecordingMath::exportedSize(clip_.pixelSize, selectedFormat_, scale_, quality_);
}

} // namespace qm
