/*
 * Drives a screen recording from the permission check to the export sheet. startRecordingFlow()
 * obtains a selection, handleSelection() turns it into a source and an encoded size, and
 * beginSession() starts a session on a worker thread, showing the pill once it runs. A recording
 * ends through stopAndPresentExport(), discardActiveRecording() or handleUnexpectedStop(), which
 * raise sessionGeneration_ and release activeSession_ before the session is finished or discarded,
 * so that late completions can tell they are stale. awaitStop() finishes the file off the main
 * thread and opens the sheet, unless endWork() has raised stops_ meanwhile.
 */
#include "app/Modules/ScreenRecorder/ScreenRecorderModuleRuntime.hpp"

#include "app/App/CaptureRegionSelector.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/ScreenRecorder/RecordingExportSheetController.hpp"
#include "app/Modules/ScreenRecorder/RecordingMath.hpp"
#include "app/Modules/ScreenRecorder/RecordingPillPanelController.hpp"
#include "app/Modules/ScreenRecorder/RecordingTempFolder.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecorderSettingsView.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecordingSession.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/AppSettings.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/StagedExportRecord.hpp"
#include "platform/FreedMemory.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <cmath>
#include <thread>
#include <utility>

namespace qm {

namespace {

constexpr double toastSeconds = 2.2;

// Runs `work` on a thread of its own, then `done` with its result on the main thread.
template <typename Work, typename Done> void offMainThread(Work work, Done done)
{
    // The thread is detached, so nothing waits for it. The result is posted to the application
    // object rather than to the caller, so `done` still arrives after the caller has been
    // destroyed and has to check its own QPointer before touching it.
    std::thread([work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); },
            Qt::QueuedConnection);
    }).detach();
}

} // namespace

ScreenRecorderModuleRuntime::ScreenRecorderModuleRuntime(ModuleContext& context, QObject* parent)
    : ModuleRuntimeProtocol(parent), context_(context)
{
    PlatformServices& platform = context.platform();
    selector_ = std::make_unique<CaptureRegionSelector>(*platform.screenCapture, *platform.panelWindowing,
                                                        platform.windowServer.get(), context.localization());
    pill_ = std::make_unique<RecordingPillPanelController>(*platform.screens, *platform.panelWindowing);
    // Created before the export sheet because the two share it: the sheet gets the same record
    // that removeLeftoversOfEarlierRun() clears. Its callback keeps a reference to the context's
    // storage, which must therefore outlive the record.
    partialExports_ = std::make_shared<StagedExportRecord>(
        context.storage().filePath(partialExportsFilename),
        [&storage = context.storage()](const QString& filename, const QString& keptAt) {
            storage.reportSetAside(filename, keptAt);
        });
    exportSheet_ = std::make_unique<RecordingExportSheetController>(context, partialExports_);
    // The control center text contains the elapsed time, so each change of the pill's clock has to
    // refresh it.
    connect(pill_.get(), &RecordingPillPanelController::elapsedChanged, this,
            &ModuleRuntimeProtocol::controlCenterStateChanged);
    loadPreferences();
}

ScreenRecorderModuleRuntime::~ScreenRecorderModuleRuntime()
{
    if (isRunning_) {
        stop();
    }
}

std::optional<ControlCenterModuleState> ScreenRecorderModuleRuntime::controlCenterState() const
{
    if (!isRecording_) {
        return std::nullopt;
    }
    return ControlCenterModuleState{
        true,
        context_.localization().string(QStringLiteral("module.recorder.status.recording"),
                                       {{QStringLiteral("elapsed"), pill_->currentFormattedElapsed()}}),
        std::nullopt};
}

// A repeated start() without a stop() between does nothing. The preferences are read again because
// the settings may have changed since the constructor loaded them.
void ScreenRecorderModuleRuntime::start()
{
    if (isRunning_) {
        return;
    }
    isRunning_ = true;
    loadPreferences();
    removeLeftoversOfEarlierRun();
}

void ScreenRecorderModuleRuntime::removeLeftoversOfEarlierRun()
{
    // The flag is set before the work and never cleared, so a module switched off and on again
    // does not purge a second time.
    if (std::exchange(leftoversRemoved_, true)) {
        return;
    }
    // What a killed program left; a recording begun from the page while the module was
    // off is ours and stays.
    if (!holdsRecording()) {
        RecordingTempFolder::purge();
    }
    // What exports killed with the program left in the user's folders.
    partialExports_->removeLeftovers();
}

void ScreenRecorderModuleRuntime::stop()
{
    if (!isRunning_) {
        return;
    }
    isRunning_ = false;
    endWork();
}

// When the module is running, only the wait is changed here and the cleanup is left to stop(),
// which then passes the zero wait on. When it is off, stop() would return at once, so a recording
// begun from the page has to be ended here.
void ScreenRecorderModuleRuntime::endForProgramExit()
{
    // The process ends right after: an export still encoding is not waited for, what it
    // has written goes at once and the process's end stops it.
    exportWait_ = std::chrono::milliseconds(0);
    if (!isRunning_) {
        endWork();
    }
}

void ScreenRecorderModuleRuntime::endWork()
{
    // Raised first so that stops still in flight are recognised as outdated. One begun while
    // stops_ was 0 comes back to find 1, and its completion deletes the clip instead of opening
    // the sheet.
    ++stops_;
    selector_->cancel();
    discardActiveRecording();
    exportSheet_->dismissAndCleanup(true);
    // The program may end right after: nothing half written stays in the user's folders.
    exportSheet_->endRunningExports(exportWait_);
    // Comes last, after the session was discarded and the exports ended, to catch raw files they
    // left. A file that a worker thread finishes later is removed by the completion in
    // awaitStop().
    RecordingTempFolder::purge();
}

void ScreenRecorderModuleRuntime::reloadConfiguration() { loadPreferences(); }

void ScreenRecorderModuleRuntime::triggerPrimaryAction()
{
    if (isRecording_) {
        stopAndPresentExport();
    } else {
        startRecordingFlow();
    }
}

std::unique_ptr<QWidget> ScreenRecorderModuleRuntime::makeSettingsView()
{
    return std::make_unique<ScreenRecorderSettingsView>(*this);
}

QList<CommandPaletteItem> ScreenRecorderModuleRuntime::commandPaletteItems(const QString& query)
{
    // The palette may hold an item longer than the module lives, so the actions go through a
    // guarded pointer and do nothing once it is gone.
    QPointer<ScreenRecorderModuleRuntime> self(this);
    const QString shortcut = context_.hotkeyDisplay(ModuleID::recorder);
    const std::optional<QString> badge = shortcut.isEmpty() ? std::nullopt : std::optional<QString>(shortcut);
    CommandPaletteItem item;
    if (isRecording_) {
        item = CommandPaletteItem{
            .id = QStringLiteral("recorder.stop"),
            .title = context_.localization().string(QStringLiteral("module.recorder.palette.stop")),
            .subtitle = context_.localization().string(QStringLiteral("module.recorder.palette.stop_subtitle")),
            .sfSymbol = QStringLiteral("stop.circle.fill"),
            .moduleID = ModuleID::recorder,
            .badge = badge,
            .keywords = {QStringLiteral("record"), QStringLiteral("stop"), QStringLiteral("export"),
                         QStringLiteral("gif"), QStringLiteral("mp4")},
            .action =
                [self] {
                    if (self) {
                        self->stopAndPresentExport();
                    }
                },
        };
    } else {
        item = CommandPaletteItem{
            .id = QStringLiteral("recorder.start"),
            .title = context_.localization().string(QStringLiteral("module.recorder.title")),
            .subtitle = context_.localization().string(QStringLiteral("module.recorder.palette.start_subtitle")),
            .sfSymbol = QStringLiteral("record.circle"),
            .moduleID = ModuleID::recorder,
            .badge = badge,
            .keywords = {QStringLiteral("record"), QStringLiteral("screen"), QStringLiteral("video"),
                         QStringLiteral("gif"), QStringLiteral("mp4"), QStringLiteral("capture")},
            .action =
                [self] {
                    if (self) {
                        self->startRecordingFlow();
                    }
                },
        };
    }
    // The query is matched as one run of text, regardless of case and outer spaces. " GIF "
    // becomes "gif" and matches in both states; "stop export" matches while recording because
    // those two keywords are neighbours.
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) {
        return {item};
    }
    // Only what the row shows and its keywords: never its id or badge.
    const QString haystack =
        (QStringList{item.title, item.subtitle.value_or(QString())} + item.keywords).join(QLatin1Char(' ')).toLower();
    return haystack.contains(q) ? QList<CommandPaletteItem>{item} : QList<CommandPaletteItem>{};
}

// --- preferences

void ScreenRecorderModuleRuntime::loadPreferences()
{
    const AppSettings& settings = context_.cachedSettings();
    // While this is set, persistPreferences() returns at once, so values being loaded are not
    // written straight back. It is cleared before the signal, so a change made by a listener is
    // stored.
    isApplyingConfiguration_ = true;
    includeCursor_ = settings.recorderIncludeCursor;
    defaultFormat_ = recorderExportFormatFromStored(settings.recorderDefaultFormat);
    const std::int64_t fps = settings.recorderDefaultGIFFPS;
    // Only 10, 15 and 24 are accepted; a stored 12 gives 15. The comparison is done on the 64-bit
    // value, so a huge number can't be narrowed into a valid one first.
    defaultGIFFPS_ = fps == 10 || fps == 15 || fps == 24 ? static_cast<int>(fps) : 15;
    isApplyingConfiguration_ = false;
    emit preferencesChanged();
}

// The setters change their field first and then call this. If the write is refused,
// loadPreferences() puts the cached settings back over that change and emits preferencesChanged()
// itself, hence the early return there: listeners hear of it once either way.
void ScreenRecorderModuleRuntime::persistPreferences()
{
    if (isApplyingConfiguration_) {
        return;
    }
    const bool taken = context_.writeSettings([this](AppSettings& s) {
        s.recorderIncludeCursor = includeCursor_;
        s.recorderDefaultFormat = rawValue(defaultFormat_);
        s.recorderDefaultGIFFPS = defaultGIFFPS_;
    });
    // The settings file had no room for it: the page shows what is in effect.
    if (!taken) {
        loadPreferences();
        return;
    }
    emit preferencesChanged();
}

void ScreenRecorderModuleRuntime::setIncludeCursor(bool on)
{
    includeCursor_ = on;
    persistPreferences();
}

void ScreenRecorderModuleRuntime::setDefaultFormat(RecorderExportFormat format)
{
    defaultFormat_ = format;
    persistPreferences();
}

void ScreenRecorderModuleRuntime::setDefaultGIFFPS(int fps)
{
    defaultGIFFPS_ = fps;
    persistPreferences();
}

// --- the flow

void ScreenRecorderModuleRuntime::setRecording(bool recording)
{
    // Signals go out only on a real change, so discardActiveRecording() may call this when nothing
    // is being recorded. The field is set before they are emitted, since listeners read the state
    // back through isRecording() and controlCenterState().
    if (isRecording_ == recording) {
        return;
    }
    isRecording_ = recording;
    emit isRecordingChanged();
    emit controlCenterStateChanged();
    emit commandPaletteItemsChanged();
}

void ScreenRecorderModuleRuntime::toastWarning(const QString& text)
{
    context_.toastManager().showMessage(text, QStringLiteral("exclamationmark.triangle"), true, toastSeconds);
}

void ScreenRecorderModuleRuntime::startRecordingFlow()
{
    if (isRecording_) {
        return;
    }
    PermissionManager& permissions = context_.permissionManager();
    permissions.refreshStatus();
    bool granted = permissions.isScreenRecordingGranted();
    // The prompt appears only when access is missing, and its return value decides whether the
    // flow goes on. The second refresh just brings the manager's own status up to date.
    if (!granted) {
        granted = permissions.requestScreenRecordingPrompt();
        permissions.refreshStatus();
    }
    if (!granted) {
        context_.toastManager().showMessage(
            context_.localization().string(QStringLiteral("ui.permissions.screen_recording_desc")),
            QStringLiteral("rectangle.dashed.badge.record"), true, 3.0);
        permissions.openScreenRecordingSettings();
        return;
    }
    QPointer<ScreenRecorderModuleRuntime> self(this);
    selector_->beginSelection(CaptureSelectorMode::recorder, true, [self](const CaptureSelectionResult& result) {
        // The first frame is read once the overlays are off the screen.
        if (self) {
            self->context_.platform().panelWindowing->whenOwnWindowsGone(
                self, [self, result] { self->handleSelection(result); });
        }
    });
}

// A result that holds neither a region nor a window falls through both branches, and nothing
// starts.
void ScreenRecorderModuleRuntime::handleSelection(const CaptureSelectionResult& result)
{
    RecordingCapture& capture = *context_.platform().recordingCapture;
    if (const auto* region = std::get_if<SelectedRegion>(&result)) {
        const CaptureDisplay& display = region->display;
        const double ratio = display.pixelRatio;
        const QSize size = RecordingMath::encodedSize(region->localRect.size(), ratio);
        // The selection is relative to its display and in logical units, while the capture wants
        // device pixels on the whole desktop. With a ratio of 1.5, a local x of 101 gives 151.5,
        // rounded to 152; on a display whose pixelFrame starts at 1920 the region begins at 2072.
        const QPoint origin(display.pixelFrame.x() + static_cast<int>(std::round(region->localRect.x() * ratio)),
                            display.pixelFrame.y() + static_cast<int>(std::round(region->localRect.y() * ratio)));
        beginSession(capture.openRegion(QRect(origin, size), includeCursor_), size);
    } else if (const auto* window = std::get_if<SelectedWindow>(&result)) {
        RecordingSourceResult source = capture.openWindow(window->window.id, includeCursor_);
        // Stands in only when the window could not be opened; beginSession() then reports the
        // error and returns before it looks at the size.
        QSize size(16, 16);
        if (const auto* opened = std::get_if<std::unique_ptr<RecordingSource>>(&source)) {
            // X reports a window's size in device pixels already.
            size = RecordingMath::encodedSize((*opened)->initialSize(), 1);
        }
        // The size has to be read before this line, because the move leaves `source` without its
        // window.
        beginSession(std::move(source), size);
    }
}

void ScreenRecorderModuleRuntime::beginSession(RecordingSourceResult source, QSize encodedSize)
{
    // The selection comes back asynchronously, so another recording may have begun since the flow
    // was started. Returning destroys the source just opened, as it was passed by value.
    if (isRecording_ || isStartingSession_) {
        return;
    }
    // Both checks come before any state changes, so a failure leaves the module idle with only a
    // toast. The std::get on the source further down relies on this one.
    if (const auto* problem = std::get_if<RecordingSourceError>(&source)) {
        toastWarning(problem->message);
        return;
    }
    const auto rawPath = RecordingTempFolder::newRawPath();
    if (rawPath.index() != 0) {
        toastWarning(std::get<RuntimeFolderError>(rawPath).message);
        return;
    }
    // Starting and ending a recording both move the counter. If this start gets 5 and the user
    // stops before it completes, the counter stands at 6 and the completion carrying 5 knows it is
    // late.
    const std::uint64_t generation = ++sessionGeneration_;
    auto session = std::make_shared<ScreenRecordingSession>(
        std::move(std::get<std::unique_ptr<RecordingSource>>(source)), encodedSize, std::get<0>(rawPath));
    QPointer<ScreenRecorderModuleRuntime> self(this);
    // The session owns the callback below; a shared pointer captured in it would make the session
    // keep itself alive.
    std::weak_ptr<ScreenRecordingSession> weak = session;
    session->onUnexpectedStop = [self, weak](std::optional<ScreenRecordingError> error) {
        // From the capture thread: only hop; `self` is read on the main thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, weak, error] {
                if (self) {
                    self->handleUnexpectedStop(weak, error);
                }
            },
            Qt::QueuedConnection);
    };
    // The state is set before the worker runs, so a second start is refused and the user can
    // already stop or discard while the session is starting. activeSession_ comes before
    // setRecording(), whose listeners may ask for it.
    activeSession_ = session;
    isStartingSession_ = true;
    setRecording(true);
    // Both lambdas hold the session, so it outlives its own start even if the module lets go of it
    // meanwhile.
    offMainThread([session] { return session->start(); },
                  [self, session, generation](std::optional<ScreenRecordingError> error) {
                      // The module was destroyed during the start, so the session is ended here,
                      // with no interface left to tell.
                      if (!self) {
                          session->discard();
                          return;
                      }
                      self->isStartingSession_ = false;
                      const bool current = self->isRecording_ && self->activeSession_ == session
                          && self->sessionGeneration_ == generation;
                      if (error) {
                          // A failed start is reported only while its session is still the active
                          // one. If the recording was already stopped or discarded, the user gets
                          // no warning about it.
                          if (self->activeSession_ == session) {
                              self->discardActiveRecording();
                              self->toastWarning(error->description(self->context_.localization()));
                          } else {
                              session->discard();
                          }
                      } else if (current) {
                          std::weak_ptr<ScreenRecordingSession> weak = session;
                          QPointer<ScreenRecorderModuleRuntime> runtime = self;
                          // The pill's callbacks hold the session weakly so that the pill doesn't
                          // prolong its life; once it is gone the time reads 0 and the toggle
                          // reports not paused. The toggle returns the state read back from the
                          // session, not the one it asked for.
                          self->pill_->show(
                              self->context_.localization(),
                              [weak] {
                                  const auto s = weak.lock();
                                  return s ? s->currentElapsedSeconds() : 0.0;
                              },
                              [weak] {
                                  const auto s = weak.lock();
                                  if (!s) {
                                      return false;
                                  }
                                  s->setPaused(!s->isPaused());
                                  return s->isPaused();
                              },
                              [runtime] {
                                  if (runtime) {
                                      runtime->stopAndPresentExport();
                                  }
                              },
                              [runtime] {
                                  if (runtime) {
                                      runtime->discardActiveRecording();
                                  }
                              });
                      } else {
                          // The start succeeded, but the recording was ended or replaced in the
                          // meantime, so this session is dropped silently.
                          session->discard();
                      }
                      emit self->sessionSettled();
                  });
}

void ScreenRecorderModuleRuntime::stopAndPresentExport()
{
    // Stop can come from the pill, the palette or the primary action; a second request finds no
    // active session and does nothing.
    if (!activeSession_ || !isRecording_) {
        return;
    }
    ++sessionGeneration_;
    isStartingSession_ = false;
    pill_->dismiss();
    // The session is handed over and the state cleared before the file is finished, so a new
    // recording can begin while this one is still being stopped.
    std::shared_ptr<ScreenRecordingSession> session = std::move(activeSession_);
    activeSession_.reset();
    setRecording(false);
    awaitStop(std::move(session), false);
}

bool ScreenRecorderModuleRuntime::holdsRecording() const
{
    // stopsAwaited_ covers the gap after activeSession_ is released and before the sheet opens.
    // Without it, the purge in removeLeftoversOfEarlierRun() could delete a clip that is still
    // being finished. It is a count because stops may overlap.
    return activeSession_ || stopsAwaited_ > 0 || exportSheet_->holdsRecording();
}

// `salvage` marks a recording whose source ended by itself; it only adds a toast once the sheet is
// open.
void ScreenRecorderModuleRuntime::awaitStop(std::shared_ptr<ScreenRecordingSession> session, bool salvage)
{
    QPointer<ScreenRecorderModuleRuntime> self(this);
    ++stopsAwaited_;
    offMainThread([session] { return session->stop(); },
                  [self, salvage, stops = stops_](std::variant<RecordedClipInfo, ScreenRecordingError> result) {
                      // Counted down ahead of the early return below, otherwise a dropped result
                      // would leave holdsRecording() true for good.
                      if (self) {
                          --self->stopsAwaited_;
                      }
                      if (!self || self->stops_ != stops) {
                          // Stopped meanwhile: nothing opens on a purged folder.
                          if (const auto* clip = std::get_if<RecordedClipInfo>(&result)) {
                              QFile::remove(clip->rawVideoPath);
                          }
                          if (self) {
                              emit self->sessionSettled();
                          }
                          return;
                      }
                      if (const auto* clip = std::get_if<RecordedClipInfo>(&result)) {
                          // The format and frame rate are those in effect when the stop completes,
                          // not when the recording began.
                          self->exportSheet_->present(*clip, self->defaultFormat_, self->defaultGIFFPS_);
                          if (salvage) {
                              self->context_.toastManager().showMessage(
                                  self->context_.localization().string(QStringLiteral("module.recorder.salvaged")),
                                  QStringLiteral("film"), false, toastSeconds);
                          }
                      } else {
                          self->toastWarning(
                              std::get<ScreenRecordingError>(result).description(self->context_.localization()));
                      }
                      // The captured frames and the encoder's buffers.
                      FreedMemory::returnSoon();
                      emit self->sessionSettled();
                  });
}

// Can be called with nothing active, as endWork() does: the counter still moves and the pill is
// dismissed, but no session is touched.
void ScreenRecorderModuleRuntime::discardActiveRecording()
{
    ++sessionGeneration_;
    isStartingSession_ = false;
    pill_->dismiss();
    if (activeSession_) {
        std::shared_ptr<ScreenRecordingSession> session = std::move(activeSession_);
        // Emptied before discard(), so a notice of an unexpected stop from this session no longer
        // matches and is ignored.
        activeSession_.reset();
        session->discard();
    }
    setRecording(false);
}

void ScreenRecorderModuleRuntime::handleUnexpectedStop(const std::weak_ptr<ScreenRecordingSession>& weak,
                                                       std::optional<ScreenRecordingError> error)
{
    std::shared_ptr<ScreenRecordingSession> session = weak.lock();
    // The notice was queued from another thread, so the recording may have been stopped, discarded
    // or replaced before it arrived. Only the session still active is handled; otherwise its file
    // could be finished twice.
    if (!session || !isRecording_ || activeSession_ != session) {
        return;
    }
    ++sessionGeneration_;
    isStartingSession_ = false;
    pill_->dismiss();
    activeSession_.reset();
    setRecording(false);
    // With frames captured, the clip is finished and offered for export, and `error` is not shown.
    // With none there is nothing to keep: the session is discarded, and a warning appears only if
    // an error came with the stop.
    if (session->hasCapturedFrames()) {
        awaitStop(std::move(session), true);
        return;
    }
    session->discard();
    if (error) {
        toastWarning(error->description(context_.localization()));
    }
}

} // namespace qm
