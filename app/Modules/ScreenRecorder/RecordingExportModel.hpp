/*
 * Keeps what the export view shows and what the controller reads when an export starts. The view's
 * pickers call the setters for the choices, the controller sets the exporting flag, the path and
 * the error, and the change signals make the view read the getters again.
 */
#pragma once

#include "app/Modules/ScreenRecorder/RecordedClipInfo.hpp"
#include "app/Modules/ScreenRecorder/RecorderExportFormat.hpp"
#include "app/Modules/ScreenRecorder/RecorderQualityPreset.hpp"

#include <QObject>
#include <QSize>
#include <QString>
#include <optional>

namespace qm {

// The state of one export sheet: the clip, the four choices, and how the export went.
// Each setter notifies only on a real change. Main thread only.
class RecordingExportModel final : public QObject {
    Q_OBJECT
public:
    RecordingExportModel(RecordedClipInfo clip, RecorderExportFormat defaultFormat, int defaultGIFFPS,
                         QObject* parent = nullptr);

    const RecordedClipInfo& clip() const { return clip_; }
    RecorderExportFormat selectedFormat() const { return selectedFormat_; }
    int gifFPS() const { return gifFPS_; }
    double scale() const { return scale_; }
    RecorderQualityPreset quality() const { return quality_; }
    bool isExporting() const { return isExporting_; }
    const std::optional<QString>& exportedPath() const { return exportedPath_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }

    void setSelectedFormat(RecorderExportFormat format);
    void setGifFPS(int fps);
    void setScale(double scale);
    void setQuality(RecorderQualityPreset quality);
    void setExporting(bool exporting);
    void setExportedPath(std::optional<QString> path);
    void setErrorMessage(std::optional<QString> message);

    QString formattedDuration() const;
    // The pixel size of the file the choices write.
    QSize outputSize() const;

signals:
    void selectedFormatChanged();
    void gifFPSChanged();
    void scaleChanged();
    void qualityChanged();
    void isExportingChanged();
    void exportedPathChanged();
    void errorMessageChanged();

private:
    // Constant, so the path the controller deletes at the end is the one the sheet was opened
    // with.
    const RecordedClipInfo clip_;
    RecorderExportFormat selectedFormat_;
    int gifFPS_;
    double scale_ = 1.0;
    RecorderQualityPreset quality_ = RecorderQualityPreset::balanced;
    // While true, the controller ignores an unforced close and keeps the clip's file.
    bool isExporting_ = false;
    // Set after a successful export; its presence switches the view from the choices to the
    // success card.
    std::optional<QString> exportedPath_;
    // Cleared when an export starts, so an old failure does not stand beside the new progress.
    std::optional<QString> errorMessage_;
};

} // namespace qm
