#pragma once

#include "app/App/CaptureSelectionResult.hpp"
#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/Modules/ScreenRecorder/RecorderExportFormat.hpp"
#include "app/Modules/ScreenRecorder/RecordingExportSheetController.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecordingError.hpp"
#include "platform/RecordingCapture.hpp"

#include <QSize>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace qm {

class CaptureRegionSelector;
class ModuleContext;
class StagedExportRecord;
class RecordingPillPanelController;
class ScreenRecordingSession;

// The screen recorder: permission → selector → session → pill → export sheet, the three
// preferences, and the salvage of a recording whose source ended. Main thread only;
// the session's start and stop run on threads of their own and come back here, where
// the session's identity and a generation counter drop stale completions.
class ScreenRecorderModuleRuntime final : public ModuleRuntimeProtocol {
    Q_OBJECT
public:
    explicit ScreenRecorderModuleRuntime(ModuleContext& context, QObject* parent = nullptr);
    ~ScreenRecorderModuleRuntime() override;

    // --- the module contract
    ModuleID moduleID() const override { return ModuleID::recorder; }
    bool isRunning() const override { return isRunning_; }
    // While recording: active, "Recording · mm:ss".
    std::optional<ControlCenterModuleState> controlCenterState() const override;
    void start() override;
    void stop() override;
    // The raw recordings and the partial exports a killed program left, once a run.
    void removeLeftoversOfEarlierRun() override;
    void endForProgramExit() override;
    void reloadConfiguration() override;
    // Stops while recording, else starts a recording.
    void triggerPrimaryAction() override;
    std::unique_ptr<QWidget> makeSettingsView() override;
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;

    // --- the flow
    void startRecordingFlow();
    void stopAndPresentExport();
    void discardActiveRecording();
    // What a selection becomes; also the seam the tests drive.
    void handleSelection(const CaptureSelectionResult& result);

    // --- preferences (every assignment rewrites all three fields)
    bool includeCursor() const { return includeCursor_; }
    RecorderExportFormat defaultFormat() const { return defaultFormat_; }
    int defaultGIFFPS() const { return defaultGIFFPS_; }
    void setIncludeCursor(bool on);
    void setDefaultFormat(RecorderExportFormat format);
    void setDefaultGIFFPS(int fps);

    bool isRecording() const { return isRecording_; }
    bool isStartingSession() const { return isStartingSession_; }
    std::uint64_t sessionGeneration() const { return sessionGeneration_; }
    ScreenRecordingSession* activeSession() const { return activeSession_.get(); }
    ModuleContext& context() const { return context_; }
    CaptureRegionSelector& selector() const { return *selector_; }
    RecordingPillPanelController& pill() const { return *pill_; }
    RecordingExportSheetController& exportSheet() const { return *exportSheet_; }
    StagedExportRecord& partialExports() const { return *partialExports_; }

    // Where the partial files of exports are noted, in the data folder.
    static inline const QString partialExportsFilename = QStringLiteral("partial_exports.json");

signals:
    void isRecordingChanged();
    void preferencesChanged();
    // A session finished starting (shown or dropped), or a stop came back.
    void sessionSettled();

private:
    void loadPreferences();
    void persistPreferences();
    // Ends every recording and export, deleting what they leave.
    void endWork();
    void beginSession(RecordingSourceResult source, QSize encodedSize);
    void setRecording(bool recording);
    void handleUnexpectedStop(const std::weak_ptr<ScreenRecordingSession>& session,
                              std::optional<ScreenRecordingError> error);
    void awaitStop(std::shared_ptr<ScreenRecordingSession> session, bool salvage);
    // A recording of ours is being made, finished or shown in the sheet.
    bool holdsRecording() const;
    void toastWarning(const QString& text);

    ModuleContext& context_;
    std::shared_ptr<StagedExportRecord> partialExports_;
    std::unique_ptr<CaptureRegionSelector> selector_;
    std::unique_ptr<RecordingPillPanelController> pill_;
    std::unique_ptr<RecordingExportSheetController> exportSheet_;
    std::shared_ptr<ScreenRecordingSession> activeSession_;
    std::uint64_t sessionGeneration_ = 0;
    std::uint64_t stops_ = 0; // of the module: a stop result from before one is dropped
    int stopsAwaited_ = 0;
    bool isRunning_ = false;
    bool isRecording_ = false;
    bool isStartingSession_ = false;
    bool includeCursor_ = true;
    RecorderExportFormat defaultFormat_ = RecorderExportFormat::gif;
    int defaultGIFFPS_ = 15;
    bool isApplyingConfiguration_ = false;
    bool leftoversRemoved_ = false;
    // How long ending the module waits for exports still encoding to stop by themselves.
    std::chrono::milliseconds exportWait_ = RecordingExportSheetController::endingWait;
};

} // namespace qm
