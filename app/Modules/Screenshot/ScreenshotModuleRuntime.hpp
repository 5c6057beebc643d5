#pragma once

#include "app/App/CaptureSelectionResult.hpp"
#include "app/App/ModuleRuntimeProtocol.hpp"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <functional>
#include <memory>

namespace qm {

class AnnotationCanvasWindowController;
class CaptureRegionSelector;
class ModuleContext;
class PinnedImageManager;
class TextRecognizer;
class VisionOCRService;

// The screenshot module (Quick Capture): every capture makes sure the screen may be
// read, lets the user select a region, takes its pixels (the frozen still under it, else
// a fresh read of the display) and hands them to the annotation editor, to text
// recognition or to a pin. Captures work whether or not the module runs; only the hot
// key needs it. Main thread only.
class ScreenshotModuleRuntime final : public ModuleRuntimeProtocol {
    Q_OBJECT
public:
    // The context outlives the runtime.
    explicit ScreenshotModuleRuntime(ModuleContext& context, QObject* parent = nullptr);
    // With a recognizer of the caller's choosing (tests).
    ScreenshotModuleRuntime(ModuleContext& context, std::unique_ptr<TextRecognizer> recognizer,
                            QObject* parent = nullptr);
    ~ScreenshotModuleRuntime() override;

    // --- the module contract
    ModuleID moduleID() const override { return ModuleID::screenshot; }
    bool isRunning() const override { return isRunning_; }
    // Active with "N pinned" while any picture is pinned.
    std::optional<ControlCenterModuleState> controlCenterState() const override;
    void start() override;
    void stop() override;
    void triggerPrimaryAction() override { captureRegion(); }
    std::unique_ptr<QWidget> makeSettingsView() override;
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;

    // --- captures
    void captureRegion();
    void captureAndOCR();
    void captureAndPin();
    void closeAllPins();
    int activePinCount() const;

    // --- parts, for the views and tests
    ModuleContext& context() const { return context_; }
    CaptureRegionSelector& selector() const { return *selector_; }
    VisionOCRService& ocrService() const { return *ocr_; }
    PinnedImageManager& pinManager() const { return *pins_; }
    AnnotationCanvasWindowController* activeAnnotationController() const { return editor_.get(); }

signals:
    void isRunningChanged(bool running);

private:
    // The image in pixels, the region's size in points and its bottom-left corner (Qt
    // global coordinates).
    using Consumer = std::function<void(const QImage& image, QSizeF pointSize, QPointF bottomLeft)>;
    struct LaterDeleter {
        void operator()(QObject* object) const { object->deleteLater(); }
    };

    void beginCaptureFlow(Consumer consumer);
    bool ensureScreenRecording();
    void readDisplay(const SelectedRegion& region, const Consumer& consumer);
    void openEditor(const QImage& image, QSizeF pointSize);
    void dropEditor();
    QString shortcutText() const;

    ModuleContext& context_;
    bool isRunning_ = false;
    std::unique_ptr<CaptureRegionSelector> selector_;
    std::unique_ptr<VisionOCRService> ocr_;
    std::unique_ptr<PinnedImageManager> pins_;
    std::unique_ptr<AnnotationCanvasWindowController, LaterDeleter> editor_;
};

} // namespace qm
