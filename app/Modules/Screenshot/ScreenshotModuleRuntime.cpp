/*
 * Runs each capture as one chain: check the permission, let the user select, obtain the pixels,
 * then call the consumer that the public method supplied. The consumer alone decides between
 * editor, recognition and pin, so the steps before it are shared. The selector, the recognition
 * service and the pins live as long as the runtime, while the editor is made for each region
 * capture and replaced by the next. The number of pins drives both the control centre state and
 * the last palette entry.
 */
#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"

#include "app/App/CaptureRegionSelector.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/Screenshot/AnnotationCanvasWindowController.hpp"
#include "app/Modules/Screenshot/PinnedImageManager.hpp"
#include "app/Modules/Screenshot/ScreenshotSettingsView.hpp"
#include "app/Modules/Screenshot/TesseractTextRecognizer.hpp"
#include "app/Modules/Screenshot/VisionOCRService.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/Engines/UnicodeText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QPointer>
#include <QTimer>

namespace qm {

namespace {

constexpr double captureWarningSeconds = 2.2;
constexpr double permissionSeconds = 3;

} // namespace

ScreenshotModuleRuntime::ScreenshotModuleRuntime(ModuleContext& context, QObject* parent)
    : ScreenshotModuleRuntime(context, std::make_unique<TesseractTextRecognizer>(), parent)
{ }

// The order of the members in the class matters: pins_ is built with *ocr_, so ocr_ must be
// declared before it, and is then also destroyed after it.
ScreenshotModuleRuntime::ScreenshotModuleRuntime(ModuleContext& context, std::unique_ptr<TextRecognizer> recognizer,
                                                 QObject* parent)
    : ModuleRuntimeProtocol(parent)
    , context_(context)
    , selector_(std::make_unique<CaptureRegionSelector>(*context.platform().screenCapture,
                                                        *context.platform().panelWindowing,
                                                        context.platform().windowServer.get(), context.localization()))
    , ocr_(std::make_unique<VisionOCRService>(context, std::move(recognizer)))
    , pins_(std::make_unique<PinnedImageManager>(context, *ocr_))
{
    // The number of pins shows in the control centre state and decides whether the palette offers
    // to close them, so both are announced.
    connect(pins_.get(), &PinnedImageManager::activeCountChanged, this, [this] {
        emit controlCenterStateChanged();
        emit commandPaletteItemsChanged();
    });
}

ScreenshotModuleRuntime::~ScreenshotModuleRuntime()
{
    // The editor was given references to *ocr_ and *pins_, which die with this object. Its usual
    // deleter would only queue the deletion and let it outlive them, so release() takes it out of
    // the deleter's hands.
    selector_->cancel();
    // Not inside one of its handlers now: it goes at once.
    delete editor_.release();
    pins_->closeAll();
}

// ------------------------------------------------------------------ the module contract

std::optional<ControlCenterModuleState> ScreenshotModuleRuntime::controlCenterState() const
{
    // Depends on the pins alone and not on isRunning_, since pins can be made while the module is
    // stopped.
    const int pins = activePinCount();
    if (pins == 0) {
        return std::nullopt;
    }
    return ControlCenterModuleState{
        true, context_.localization().plural(QStringLiteral("module.screenshot.status.pinned"), pins), std::nullopt};
}

QString ScreenshotModuleRuntime::shortcutText() const { return context_.hotkeyDisplay(ModuleID::screenshot); }

void ScreenshotModuleRuntime::start()
{
    // A second start() does nothing, so isRunningChanged is emitted only for a real change.
    if (isRunning_) {
        return;
    }
    isRunning_ = true;
    emit isRunningChanged(true);
}

void ScreenshotModuleRuntime::stop()
{
    if (!isRunning_) {
        return;
    }
    // The flag changes and is announced before the cleanup, so a listener that asks isRunning()
    // already gets false while the windows are still open.
    isRunning_ = false;
    emit isRunningChanged(false);
    selector_->cancel();
    // Closing is enough here: the editor's callback leads to dropEditor(), which empties editor_.
    if (editor_) {
        editor_->close();
    }
    ocr_->dismissPopover();
    pins_->closeAll();
}

std::unique_ptr<QWidget> ScreenshotModuleRuntime::makeSettingsView()
{
    return std::make_unique<ScreenshotSettingsView>(*this);
}

QList<CommandPaletteItem> ScreenshotModuleRuntime::commandPaletteItems(const QString& query)
{
    // The caller may keep the items longer than the runtime lives; their actions then find a null
    // pointer and do nothing.
    QPointer<ScreenshotModuleRuntime> self(this);
    const auto call = [self](void (ScreenshotModuleRuntime::*action)()) {
        return [self, action] {
            if (self) {
                (self.data()->*action)();
            }
        };
    };
    const LocalizationManager& texts = context_.localization();
    const QString name = CommandPaletteItem::moduleKeyword(texts, ModuleID::screenshot);
    QList<CommandPaletteItem> items{
        {QStringLiteral("screenshot.capture.region"),
         texts.string(QStringLiteral("module.screenshot.title")),
         texts.string(QStringLiteral("module.screenshot.palette.region_subtitle")),
         QStringLiteral("camera.viewfinder"),
         ModuleID::screenshot,
         ShortcutText::forDisplay(shortcutText()),
         {QStringLiteral("screenshot"), QStringLiteral("capture"), QStringLiteral("annotate"), QStringLiteral("region"),
          QStringLiteral("snip"), name},
         call(&ScreenshotModuleRuntime::captureRegion)},
        {QStringLiteral("screenshot.capture.ocr"),
         texts.string(QStringLiteral("module.screenshot.palette.ocr")),
         texts.string(QStringLiteral("module.screenshot.palette.ocr_subtitle")),
         QStringLiteral("text.viewfinder"),
         ModuleID::screenshot,
         std::nullopt,
         {QStringLiteral("ocr"), QStringLiteral("text"), QStringLiteral("vision"), QStringLiteral("screenshot"),
          QStringLiteral("extract"), QStringLiteral("translate"), name},
         call(&ScreenshotModuleRuntime::captureAndOCR)},
        {QStringLiteral("screenshot.capture.pin"),
         texts.string(QStringLiteral("module.screenshot.palette.pin")),
         texts.string(QStringLiteral("module.screenshot.palette.pin_subtitle")),
         QStringLiteral("pin"),
         ModuleID::screenshot,
         std::nullopt,
         {QStringLiteral("pin"), QStringLiteral("float"), QStringLiteral("reference"), QStringLiteral("screenshot"), name},
         call(&ScreenshotModuleRuntime::captureAndPin)},
    };
    // Offered only while something is pinned, so the entry comes and goes with the count.
    if (const int pins = activePinCount(); pins > 0) {
        items.append(
            {QStringLiteral("screenshot.pins.closeAll"),
             texts.string(QStringLiteral("module.screenshot.palette.close_pins")),
             texts.plural(QStringLiteral("module.screenshot.palette.close_pins_subtitle"), pins),
             QStringLiteral("pin.slash"),
             ModuleID::screenshot,
             std::nullopt,
             {QStringLiteral("pin"), QStringLiteral("close"), QStringLiteral("clear"), QStringLiteral("screenshot"), name},
             call(&ScreenshotModuleRuntime::closeAllPins)});
    }
    // The query is matched as one piece, without regard to case, and not word by word: the
    // keywords "pin", "float" are joined to "pin float", which that query finds, while "float pin"
    // does not match them. A blank query returns every item.
    const QString needle = UnicodeText::trimmed(query).toString().toLower();
    if (needle.isEmpty()) {
        return items;
    }
    QList<CommandPaletteItem> matching;
    for (const CommandPaletteItem& item : items) {
        const QString haystack =
            (item.title + u' ' + item.subtitle.value_or(QString()) + u' ' + item.keywords.join(u' ')).toLower();
        if (haystack.contains(needle)) {
            matching.append(item);
        }
    }
    return matching;
}

// ------------------------------------------------------------------ captures

void ScreenshotModuleRuntime::captureRegion()
{
    // The editor gets the size in points beside the image, because the image may hold more pixels
    // than points on a dense display.
    beginCaptureFlow([this](const QImage& image, QSizeF pointSize, QPointF) { openEditor(image, pointSize); });
}

void ScreenshotModuleRuntime::captureAndOCR()
{
    beginCaptureFlow([this](const QImage& image, QSizeF, QPointF) { ocr_->recognizeAndPresent(image); });
}

void ScreenshotModuleRuntime::captureAndPin()
{
    beginCaptureFlow([this](const QImage& image, QSizeF pointSize, QPointF bottomLeft) {
        pins_->pin(image, pointSize, bottomLeft);
    });
}

void ScreenshotModuleRuntime::closeAllPins() { pins_->closeAll(); }

int ScreenshotModuleRuntime::activePinCount() const { return pins_->activeCount(); }

bool ScreenshotModuleRuntime::ensureScreenRecording()
{
    PermissionManager& permissions = context_.permissionManager();
    // The status is read anew, since the user may have changed the permission since the last look.
    // The prompt is requested only when that says no, and a true answer from it lets the same
    // capture go on. Otherwise the capture is given up, and the user has to start it again after
    // changing the settings.
    permissions.refreshStatus();
    if (permissions.isScreenRecordingGranted() || permissions.requestScreenRecordingPrompt()) {
        return true;
    }
    context_.toastManager().showMessage(
        context_.localization().string(QStringLiteral("ui.permissions.screen_recording_desc")),
        QStringLiteral("rectangle.dashed.badge.record"), true, permissionSeconds);
    permissions.openScreenRecordingSettings();
    return false;
}

void ScreenshotModuleRuntime::beginCaptureFlow(Consumer consumer)
{
    if (!ensureScreenRecording()) {
        return;
    }
    QPointer<ScreenshotModuleRuntime> self(this);
    selector_->beginSelection(CaptureSelectorMode::screenshot, false,
                              [self, consumer = std::move(consumer)](const CaptureSelectionResult& result) {
                                  const auto* region = std::get_if<SelectedRegion>(&result);
                                  // Any result other than a selected region ends the flow without
                                  // a message. self is tested before the consumer is called,
                                  // because the consumer holds a bare this.
                                  if (!self || !region) {
                                      return;
                                  }
                                  // The bottom of a QRectF is y plus height: a region at y 100
                                  // that is 50 high gives 150, where a QRect would give 149.
                                  const QRectF global = region->globalRect();
                                  // A null image here means that the selector delivered no still,
                                  // so the display has to be read now.
                                  if (!region->croppedImage.isNull()) {
                                      consumer(region->croppedImage, region->localRect.size(), global.bottomLeft());
                                      return;
                                  }
                                  self->readDisplay(*region, consumer);
                              });
}

void ScreenshotModuleRuntime::readDisplay(const SelectedRegion& region, const Consumer& consumer)
{
    QPointer<ScreenshotModuleRuntime> self(this);
    // The read waits until the application's own windows are gone, or the selection overlay could
    // end up in the picture. The region and the consumer are copied into the callback, as the
    // references passed in need not last until it runs.
    context_.platform().panelWindowing->whenOwnWindowsGone(this, [self, region, consumer] {
        const QSize pixels = ScreenCapture::pixelSize(region.localRect.size(), region.display.pixelRatio);
        const QImage image =
            self->context_.platform().screenCapture->capture(region.display.id, region.localRect, pixels);
        // The consumer never sees a null image from this read: the user gets a warning and the
        // flow ends.
        if (image.isNull()) {
            self->context_.toastManager().showMessage(
                self->context_.localization().string(QStringLiteral("module.screenshot.capture_failed")),
                QStringLiteral("exclamationmark.triangle"), true, captureWarningSeconds);
            return;
        }
        consumer(image, region.localRect.size(), region.globalRect().bottomLeft());
    });
}

void ScreenshotModuleRuntime::openEditor(const QImage& image, QSizeF pointSize)
{
    // One editor at a time: the old one is closed before the new one takes its place in editor_.
    if (editor_) {
        editor_->close();
    }
    QPointer<ScreenshotModuleRuntime> self(this);
    // make_unique cannot be used, because editor_ has a deleter of its own.
    editor_.reset(new AnnotationCanvasWindowController(image, pointSize, context_, *ocr_, *pins_, [self] {
        if (self) {
            self->dropEditor();
        }
    }));
    editor_->show();
}

// editor_ is null at once, so activeAnnotationController() no longer returns the closing editor,
// though the object lives on until the event loop deletes it.
void ScreenshotModuleRuntime::dropEditor()
{
    // Runs inside the editor's own close(); it goes once that returns.
    editor_.reset();
}

} // namespace qm
