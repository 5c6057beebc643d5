/*
 * Runs text recognition on a one-thread pool and brings each outcome back to the service's own
 * thread, where toasts, clipboard and panel are used. recognizeAndPresent() numbers the request
 * and queues a job; the job posts its outcome to deliver(), which shows it only while that number
 * is still the newest. The counter latest_ is shared with the jobs, so a waiting job can tell that
 * it was overtaken. present() builds the result panel for the first text found and refills it for
 * later ones.
 */
#include "app/Modules/Screenshot/VisionOCRService.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/Screenshot/OCRResultPopoverView.hpp"
#include "app/UI/DesignSystem/GlassBackground.hpp"
#include "core/Engines/UnicodeText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/FreedMemory.hpp"

#include <QPointer>

namespace qm {

namespace {

constexpr double recognitionWarningSeconds = 2.2;
constexpr double resultToastSeconds = 2;
constexpr double copiedSeconds = 1.8;

FloatingPanelConfiguration resultPanelConfiguration()
{
    return FloatingPanelConfiguration{
        GlassBackground::Material::popover, GlassBackground::BlendingMode::behindWindow, 14, true, true, true, true};
}

} // namespace

VisionOCRService::VisionOCRService(ModuleContext& context, std::unique_ptr<TextRecognizer> recognizer, QObject* parent)
    : QObject(parent)
    , context_(context)
    , recognizer_(std::move(recognizer))
    , latest_(std::make_shared<std::atomic<std::uint64_t>>(0))
{
    worker_.setObjectName(QStringLiteral("Quillmoor text recognition"));
    // One thread keeps the recognizer to a single picture at a time; further jobs wait in the
    // pool's queue.
    worker_.setMaxThreadCount(1);
    // The thread ends with its last recognition; the engine it warmed stays.
    worker_.setExpiryTimeout(0);
}

VisionOCRService::~VisionOCRService()
{
    // No request carries this number, so jobs still waiting skip their recognition. It is stored
    // before waitForDone(), which would otherwise sit through each queued picture.
    latest_->store(UINT64_MAX);
    recognizer_->cancel();
    worker_.waitForDone();
}

OCRResultPopoverView* VisionOCRService::resultView() const
{
    // Null until a first text was presented, since present() creates the panel.
    if (!panel_ || !panel_->panel()) {
        return nullptr;
    }
    return panel_->panel()->findChild<OCRResultPopoverView*>();
}

void VisionOCRService::recognizeAndPresent(const QImage& image, std::function<void(bool)> onComplete)
{
    if (image.isNull()) {
        context_.toastManager().showMessage(
            context_.localization().string(QStringLiteral("module.screenshot.ocr.unreadable")),
            QStringLiteral("exclamationmark.triangle"), true, recognitionWarningSeconds);
        if (onComplete) {
            onComplete(false);
        }
        return;
    }
    // fetch_add() gives the old count, so the first request is 0 + 1 = 1. Raising the count is
    // also what marks each earlier request as overtaken, both for its job and for deliver().
    const std::uint64_t request = latest_->fetch_add(1) + 1;
    // A recognition still running for an older request is of no use any more.
    recognizer_->cancel();
    QPointer<VisionOCRService> self(this);
    // The job holds its own shares of the recognizer and the counter and its own QImage, so it
    // reads no member of the service from the worker thread.
    worker_.start([self, recognizer = recognizer_, latest = latest_, image, request, onComplete = std::move(onComplete)] {
        // Skipped unseen when a newer request came in while this one waited.
        const RecognitionOutcome outcome =
            latest->load() == request ? recognizer->recognize(image) : RecognitionOutcome(QString());
        // Queued to the service's thread. The empty text of a skipped job is never reported as "no
        // text": the count has moved on, and deliver() drops it by the same comparison.
        QMetaObject::invokeMethod(
            self.data(),
            [self, request, outcome, onComplete] {
                if (self) {
                    self->deliver(request, outcome, onComplete);
                }
            },
            Qt::QueuedConnection);
    });
}

void VisionOCRService::deliver(std::uint64_t request, const RecognitionOutcome& outcome,
                               const std::function<void(bool)>& onComplete)
{
    // Compared again here because a newer request may have come in after the recognition began or
    // while this call was queued. With requests 1 and 2 made, the outcome of 1 stops here: no
    // toast, no onComplete, only the signal.
    if (request != latest_->load()) {
        emit requestFinished(request);
        return;
    }
    bool found = false;
    if (const auto* failure = std::get_if<RecognitionFailure>(&outcome)) {
        context_.toastManager().showMessage(failureText(*failure), QStringLiteral("exclamationmark.triangle"), true,
                                            recognitionWarningSeconds);
    } else if (const QString text = UnicodeText::trimmed(std::get<QString>(outcome)).toString(); text.isEmpty()) {
        // Text of nothing but white space counts as none found, and the clipboard keeps what it
        // held.
        context_.toastManager().showMessage(
            context_.localization().string(QStringLiteral("module.screenshot.ocr.no_text")),
            QStringLiteral("text.viewfinder"), false, resultToastSeconds);
    } else {
        context_.platform().clipboard->writeText(text);
        context_.toastManager().showMessage(
            context_.localization().string(QStringLiteral("ui.hud.copied_to_clipboard")),
            QStringLiteral("text.viewfinder"), false, resultToastSeconds);
        present(text);
        found = true;
    }
    // Called after the toast and the panel, with false for a failure as well as for an empty
    // reading.
    if (onComplete) {
        onComplete(found);
    }
    // The recognition's buffers and the picture prepared for it.
    FreedMemory::returnSoon();
    emit requestFinished(request);
}

QString VisionOCRService::failureText(const RecognitionFailure& failure) const
{
    const LocalizationManager& texts = context_.localization();
    switch (failure.kind) {
    case RecognitionFailure::Kind::engineMissing:
        return texts.string(QStringLiteral("module.screenshot.ocr.needs_tesseract"),
                            {{QStringLiteral("reason"), failure.detail}});
    case RecognitionFailure::Kind::languageDataMissing:
        return texts.string(QStringLiteral("module.screenshot.ocr.needs_language_data"));
    // Leaves the switch for the general message below, the one kind without a text of its own.
    case RecognitionFailure::Kind::failed:
        break;
    }
    return texts.string(QStringLiteral("module.screenshot.ocr.failed"));
}

void VisionOCRService::present(const QString& text)
{
    PlatformServices& platform = context_.platform();
    if (!panel_) {
        panel_ = std::make_unique<FloatingPanelController>(resultPanelConfiguration(), *platform.screens,
                                                           *platform.panelWindowing);
        // A fresh popover for every text read: the one closed goes.
        panel_->releasesContentWhenDismissed = true;
    }
    QPointer<VisionOCRService> self(this);
    // The text is captured by value, so Copy writes this popover's text again even if the
    // clipboard has changed since deliver() filled it.
    auto onCopy = [self, text] {
        if (!self) {
            return;
        }
        self->context_.platform().clipboard->writeText(text);
        self->context_.toastManager().showMessage(
            self->context_.localization().string(QStringLiteral("ui.hud.copied_to_clipboard")),
            QStringLiteral("checkmark.circle"), false, copiedSeconds);
    };
    auto onClose = [self] {
        if (self) {
            self->dismissPopover();
        }
    };
    // Replaces the content of a panel that may still be open from an earlier reading, so there is
    // one result panel at most.
    panel_->setContent(
        std::make_unique<OCRResultPopoverView>(text, context_.localization(), std::move(onCopy), std::move(onClose)));
    panel_->showCentered(QSizeF(OCRResultPopoverView::panelSize), resultVerticalRatio);
}

void VisionOCRService::dismissPopover()
{
    if (panel_) {
        panel_->dismiss();
    }
}

} // namespace qm
