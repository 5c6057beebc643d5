/*
 * Carries a finished recording from the export sheet to a file. present builds the model, panel
 * and view; the view's callbacks lead back here, where performExport asks for a destination and
 * hands copies of the choices to a detached thread. That thread reports through an event queued on
 * the main thread, and finishExport applies the outcome if its task is still the current one. The
 * shared ExportTask carries cancellation to the thread and also says whether the temporary clip is
 * to be deleted once the exporter has returned.
 */
#include "app/Modules/ScreenRecorder/RecordingExportSheetController.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/App/LaunchErrorText.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/ScreenRecorder/RecordingExportModel.hpp"
#include "app/Modules/ScreenRecorder/RecordingExportView.hpp"
#include "app/Modules/ScreenRecorder/RecordingMath.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecordingExporter.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/StagedExportRecord.hpp"
#include "platform/FileDialogs.hpp"
#include "platform/FreedMemory.hpp"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QUrl>
#include <thread>

namespace qm {

namespace {

FloatingPanelConfiguration sheetConfiguration()
{
    // Closing the sheet deletes the temporary clip, so with Escape or outside clicks enabled a
    // stray press could lose a recording not yet exported.
    return FloatingPanelConfiguration{
        .material = GlassBackground::Material::hudWindow,
        .blendingMode = GlassBackground::BlendingMode::behindWindow,
        .cornerRadius = 16,
        .dismissOnEscape = false,
        .dismissOnOutsideClick = false,
        .takesKeyboard = true,
        .animatesScaleAndFade = true,
        // The sheet may stay up for long: a managed window, so it never holds a grab.
        .managedWindow = true,
    };
}

} // namespace

RecordingExportSheetController::RecordingExportSheetController(ModuleContext& context,
                                                               std::shared_ptr<StagedExportRecord> record,
                                                               QObject* parent)
    : QObject(parent), context_(context), record_(std::move(record))
{ }

// Forced, so a running export is cancelled but not waited for; its thread shares ownership of the
// task and the record and can outlast this object.
RecordingExportSheetController::~RecordingExportSheetController() { dismissAndCleanup(true); }

void RecordingExportSheetController::present(const RecordedClipInfo& clip, RecorderExportFormat defaultFormat,
                                             int defaultGIFFPS)
{
    // The old sheet goes first, while the members still refer to it; replacing them directly would
    // leave its clip on disk.
    dismissAndCleanup(true);
    model_ = std::make_unique<RecordingExportModel>(clip, defaultFormat, defaultGIFFPS);
    PlatformServices& platform = context_.platform();
    panelController_ =
        std::make_unique<FloatingPanelController>(sheetConfiguration(), *platform.screens, *platform.panelWindowing);
    QPointer<RecordingExportSheetController> self(this);
    // A raw pointer kept for comparison: onDismiss uses it only after it has matched the live
    // model_.
    RecordingExportModel* model = model_.get();
    // The window manager's close button is the sheet's own close: ignored while exporting.
    panelController_->onCloseRequest = [self] {
        if (self) {
            self->dismissAndCleanup(false);
        }
    };
    panelController_->onDismiss = [self, model] {
        // Only this sheet's own closing: a newer sheet has another model.
        if (self && self->model_.get() == model && !model->isExporting()) {
            self->cleanupTempClip();
        }
    };
    RecordingExportView::Callbacks callbacks{
        [self] {
            if (self) {
                self->performExport();
            }
        },
        [self](const QString& path) {
            if (self) {
                self->copyFile(path);
            }
        },
        [self](const QString& path) {
            if (self) {
                self->copyPath(path);
            }
        },
        [self](const QString& path) {
            if (self) {
                self->showInFolder(path);
            }
        },
        [self] {
            if (self) {
                self->dismissAndCleanup(false);
            }
        },
    };
    auto view = std::make_unique<RecordingExportView>(*model, std::move(callbacks), context_.localization());
    // The panel takes ownership of the view on the next line; view_ is a QPointer and turns null
    // when the view is destroyed.
    view_ = view.get();
    panelController_->setContent(std::move(view));
    // A managed window: window lists and switchers name it by this.
    panelController_->prepare(size);
    panelController_->panel()->setWindowTitle(
        context_.localization().string(QStringLiteral("module.recorder.export_title")));
    panelController_->showCentered(size, verticalRatio);
}

// Without a running export the panel goes and cleanupTempClip deletes the clip at once. A forced
// close during an export marks the task to delete the clip later and empties model_, so the
// cleanup at the end finds nothing to delete.
void RecordingExportSheetController::dismissAndCleanup(bool force)
{
    if (model_ && model_->isExporting()) {
        if (!force) {
            return;
        }
        if (activeTask_) {
            // The exporter still reads the clip: it goes once the exporter has returned.
            activeTask_->cancel = true;
            // Set in time even if the exporter has just returned: the queued report that reads it
            // runs on this same thread, after this call.
            activeTask_->deleteClipWhenDone = true;
            // running_ still holds the task, so endRunningExports can wait for it.
            activeTask_.reset();
        }
        model_->setExporting(false);
        model_.reset();
    }
    if (panelController_) {
        // Cleared first, so closing the panel here does not start a second cleanup through the
        // callback.
        panelController_->onDismiss = nullptr;
        panelController_->dismiss();
        panelController_.reset();
    }
    cleanupTempClip();
}

void RecordingExportSheetController::endRunningExports(std::chrono::milliseconds wait)
{
    // One deadline for all: three exports with a wait of 10 ms take about 10 ms together, not 30.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // All are told to stop before the first wait, so they wind down side by side.
    for (const std::shared_ptr<ExportTask>& task : running_) {
        task->cancel = true;
    }
    bool abandoned = false;
    for (const std::shared_ptr<ExportTask>& task : running_) {
        std::unique_lock lock(task->mutex);
        // The flag is tested before sleeping, so an export that has already returned costs no
        // wait. False means the deadline passed first.
        abandoned |= !task->returned.wait_until(lock, deadline, [&] { return task->hasReturned; });
    }
    if (abandoned) {
        // Still encoding: what they have written so far goes now, while they finish alone.
        record_->removeAbandoned();
    }
}

void RecordingExportSheetController::cleanupTempClip()
{
    if (model_) {
        if (model_->isExporting()) {
            return;
        }
        QFile::remove(model_->clip().rawVideoPath);
    }
    model_.reset();
}

void RecordingExportSheetController::performExport()
{
    if (!model_ || model_->isExporting()) {
        return;
    }
    // Read once, before the dialog: the filter, the suggested name, the suffix and the exporter
    // must agree on one format.
    const RecorderExportFormat format = model_->selectedFormat();
    SaveFileRequest request;
    const LocalizationManager& texts = context_.localization();
    request.title = texts.string(QStringLiteral("module.recorder.export_title"));
    request.owner = panelController_ ? panelController_->panel() : nullptr;
    request.directory = saveFolderFor(QStandardPaths::MoviesLocation);
    request.suggestedName = RecordingMath::saveFileName(QDateTime::currentDateTime(), format);
    request.nameFilters = {texts.string(format == RecorderExportFormat::mp4
                                            ? QStringLiteral("module.recorder.export.filter_mp4")
                                            : QStringLiteral("module.recorder.export.filter_gif"))};
    // Added by the dialog, before it asks whether to replace a file of that name.
    request.requiredSuffix = rawValue(format);
    const std::optional<QString> chosen = context_.fileDialogs().chooseSaveLocation(request);
    // The model is tested again because the sheet may have closed or another export begun while
    // the dialog was open.
    if (!chosen || chosen->isEmpty() || !model_ || model_->isExporting()) {
        return;
    }
    const QString destination = *chosen;
    // A copy, since the thread still needs these values when a forced close has destroyed the
    // model.
    const RecordedClipInfo clip = model_->clip();
    // The exporter reads the clip while it writes, so the clip cannot be its own destination.
    if (ScreenRecordingExporter::isSameFile(destination, clip.rawVideoPath)) {
        model_->setErrorMessage(
            ScreenRecordingError::of(ScreenRecordingError::Kind::exportOverSource).description(texts));
        return;
    }
    model_->setExporting(true);
    model_->setErrorMessage(std::nullopt);
    const int fps = model_->gifFPS();
    const double scale = model_->scale();
    const RecorderQualityPreset quality = model_->quality();
    if (activeTask_) {
        activeTask_->cancel = true;
    }
    auto task = std::make_shared<ExportTask>();
    task->clipPath = clip.rawVideoPath;
    activeTask_ = task;
    running_.push_back(task);
    QPointer<RecordingExportSheetController> self(this);
    QPointer<RecordingExportModel> model(model_.get());
    // The thread gets values and shared pointers, nothing owned by the sheet. It is detached, so
    // endRunningExports waits on the task's condition variable instead of joining.
    std::thread([task, record = record_, clip, destination, format, fps, scale, quality, self, model] {
        const std::optional<ScreenRecordingError> outcome = format == RecorderExportFormat::mp4
            ? ScreenRecordingExporter::exportMP4(clip, destination, scale, quality, task->cancel, record.get())
            : ScreenRecordingExporter::exportGIF(clip, destination, fps, scale, quality, task->cancel, record.get());
        {
            // Under the mutex, so a waiter between testing the flag and going to sleep cannot miss
            // the notification.
            const std::lock_guard lock(task->mutex);
            task->hasReturned = true;
        }
        task->returned.notify_all();
        // Back on the main thread; the pointers and the flags the sheet sets are read there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [task, outcome, destination, format, self, model] {
                // The event is posted to the application object, not the controller, so the clip
                // is deleted even when the controller no longer exists.
                if (task->deleteClipWhenDone) {
                    QFile::remove(task->clipPath);
                }
                if (self) {
                    self->finishExport(task, model, outcome, destination, format);
                }
            },
            Qt::QueuedConnection);
    }).detach();
}

void RecordingExportSheetController::finishExport(const std::shared_ptr<ExportTask>& task,
                                                  QPointer<RecordingExportModel> model,
                                                  const std::optional<ScreenRecordingError>& outcome,
                                                  const QString& destination, RecorderExportFormat format)
{
    // Stale tasks are removed too, or holdsRecording would stay true after they end.
    std::erase(running_, task);
    // A task that was replaced or abandoned changes nothing of the sheet now shown.
    const bool current = activeTask_ == task && !task->cancel;
    // When a newer export has taken over, its task stays in place.
    if (activeTask_ == task) {
        activeTask_.reset();
    }
    if (current && model) {
        model->setExporting(false);
        if (!outcome) {
            model->setExportedPath(destination);
            context_.toastManager().showMessage(
                context_.localization().string(QStringLiteral("module.recorder.export.exported"),
                                               {{QStringLiteral("format"), title(format)}}),
                QStringLiteral("checkmark.circle"), false, 2.0);
        } else {
            model->setErrorMessage(outcome->description(context_.localization()));
            if (panelController_ && panelController_->panel()) {
                panelController_->panel()->raise();
                panelController_->panel()->activateWindow();
            }
        }
    }
    // The decoded frames and the encoder's buffers.
    FreedMemory::returnSoon();
    emit exportFinished();
}

void RecordingExportSheetController::copyFile(const QString& path)
{
    // A file URL, which a file manager can paste as a file; copyPath writes the bare path as text.
    context_.platform().clipboard->writeFileURLs({QUrl::fromLocalFile(path)});
    context_.toastManager().showMessage(context_.localization().string(QStringLiteral("ui.hud.copied_to_clipboard")),
                                        QStringLiteral("checkmark.circle"), false, 1.8);
}

void RecordingExportSheetController::copyPath(const QString& path)
{
    context_.platform().clipboard->writeText(path);
    context_.toastManager().showMessage(context_.localization().string(QStringLiteral("ui.hud.copied_to_clipboard")),
                                        QStringLiteral("checkmark.circle"), false, 1.8);
}

void RecordingExportSheetController::showInFolder(const QString& path)
{
    // The answer may come after the controller is gone, hence the QPointer. No error means no
    // toast.
    QPointer<RecordingExportSheetController> self(this);
    context_.platform().launcher->showInFolder(path, [self](std::optional<LaunchError> error) {
        if (self && error) {
            self->context_.toastManager().showMessage(LaunchErrorText::describe(*error, self->context_.localization()),
                                                      QStringLiteral("exclamationmark.triangle"), true, 3.0);
        }
    });
}

} // namespace qm
