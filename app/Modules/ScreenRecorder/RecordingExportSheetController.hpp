#pragma once

#include "app/Modules/ScreenRecorder/RecordedClipInfo.hpp"
#include "app/Modules/ScreenRecorder/RecorderExportFormat.hpp"
#include "app/Modules/ScreenRecorder/RecordingExportView.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecordingError.hpp"

#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qm {

class FloatingPanelController;
class ModuleContext;
class StagedExportRecord;
class RecordingExportModel;

// The export sheet of a finished recording: presents it, asks for a destination, runs
// the export on a thread of its own and applies the outcome, offers copy and reveal, and
// deletes the temporary clip when the sheet closes, never while an export still reads
// it. Main thread only.
class RecordingExportSheetController final : public QObject {
    Q_OBJECT
public:
    static constexpr QSizeF size{440, 390};
    static constexpr double verticalRatio = 0.55;

    // How long the end of the module waits for the exports it cancels to clean up
    // themselves (the program's end waits for none).
    static constexpr std::chrono::milliseconds endingWait{10};

    // Exports note their partial files in `record`.
    RecordingExportSheetController(ModuleContext& context, std::shared_ptr<StagedExportRecord> record,
                                   QObject* parent = nullptr);
    ~RecordingExportSheetController() override;

    // Closes any sheet still open (forced) and shows one for `clip`.
    void present(const RecordedClipInfo& clip, RecorderExportFormat defaultFormat, int defaultGIFFPS);
    // Closes the sheet and deletes its clip; while an export runs only when forced, which
    // cancels it (the clip then goes once the exporter has returned).
    void dismissAndCleanup(bool force);
    // Cancels every export still running, this sheet's and any it gave up on, and waits a
    // moment for them to return; the partial file of one still running then is removed
    // here (it is held open since it was made, so it is known for ours on any file
    // system). For the end of the module or the program, whose exit would leave it behind.
    void endRunningExports(std::chrono::milliseconds wait = endingWait);

    // The view's actions.
    void performExport();
    void copyFile(const QString& path);
    void copyPath(const QString& path);
    // The file selected in the file manager; a warning toast when nothing can show it.
    void showInFolder(const QString& path);

    RecordingExportModel* model() const { return model_.get(); }
    RecordingExportView* view() const { return view_; }
    FloatingPanelController* panelController() const { return panelController_.get(); }
    bool hasActiveExport() const { return activeTask_ != nullptr; }
    // A clip is shown, or an export still reads one.
    bool holdsRecording() const { return model_ != nullptr || !running_.empty(); }

signals:
    // An export finished and its outcome was applied (or dropped as stale).
    void exportFinished();

private:
    struct ExportTask {
        std::atomic<bool> cancel{false};
        std::atomic<bool> deleteClipWhenDone{false};
        QString clipPath;
        // Set by the export's thread once the exporter has returned.
        std::mutex mutex;
        std::condition_variable returned;
        bool hasReturned = false;
    };

    void cleanupTempClip();
    void finishExport(const std::shared_ptr<ExportTask>& task, QPointer<RecordingExportModel> model,
                      const std::optional<ScreenRecordingError>& outcome, const QString& destination,
                      RecorderExportFormat format);

    ModuleContext& context_;
    const std::shared_ptr<StagedExportRecord> record_;
    std::unique_ptr<FloatingPanelController> panelController_;
    std::unique_ptr<RecordingExportModel> model_;
    QPointer<RecordingExportView> view_;
    std::shared_ptr<ExportTask> activeTask_;
    // Every export whose outcome has not come back yet, abandoned ones too.
    std::vector<std::shared_ptr<ExportTask>> running_;
};

} // namespace qm
