#pragma once

#include "app/Modules/Screenshot/TextRecognizer.hpp"

#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace qm {

class FloatingPanelController;
class ModuleContext;
class OCRResultPopoverView;

// Text recognition for the whole module: a picture is read on one worker thread (there
// only while there are pictures to read), and the text goes to the clipboard, a toast
// and the shared result panel, in that order. When recognitions overlap, the latest
// request wins: an older one that finishes later is dropped unseen, and one not yet
// started is never run. Main thread only, except the recognizer, which runs on the
// worker thread.
class VisionOCRService final : public QObject {
    Q_OBJECT
public:
    static constexpr double resultVerticalRatio = 0.62;

    // The context outlives the service.
    VisionOCRService(ModuleContext& context, std::unique_ptr<TextRecognizer> recognizer, QObject* parent = nullptr);
    ~VisionOCRService() override;

    // Returns at once. `onComplete` (optional) learns whether text was found and shown;
    // it is not called for a request that a newer one overtook.
    void recognizeAndPresent(const QImage& image, std::function<void(bool)> onComplete = {});
    // What the user is told of a failure, in the UI language.
    QString failureText(const RecognitionFailure& failure) const;
    void dismissPopover();

    FloatingPanelController* popoverController() const { return panel_.get(); }
    OCRResultPopoverView* resultView() const;
    std::uint64_t latestRequest() const { return latest_->load(); }

signals:
    // A request reached its end (shown, reported or dropped as overtaken).
    void requestFinished(std::uint64_t request);

private:
    void deliver(std::uint64_t request, const RecognitionOutcome& outcome, const std::function<void(bool)>& onComplete);
    void present(const QString& text);

    ModuleContext& context_;
    QThreadPool worker_; // one thread at most
    std::shared_ptr<TextRecognizer> recognizer_;
    std::shared_ptr<std::atomic<std::uint64_t>> latest_;
    std::unique_ptr<FloatingPanelController> panel_;
};

} // namespace qm
