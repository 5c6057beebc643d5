/*
 * Runs the floating annotation editor from opening to export. show() sizes a window for the
 * capture, puts the root view on its glass and wires buttons and keys back to the controller; keys
 * reach handleKeyAction() through the window's onKeyAction. Copy, save and pin go through
 * finishedImage() and then close(), while text recognition takes the same image and leaves the
 * editor open. A cancelled or failed step returns before close(), so the user can go on editing.
 * close() moves the window from window_ to closedWindow_, so a non-null window_ means the editor
 * is open.
 */
#include "app/Modules/Screenshot/AnnotationCanvasWindowController.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/UsableOverModalDialog.hpp"
#include "app/Modules/Screenshot/AnnotationCanvasArea.hpp"
#include "app/Modules/Screenshot/AnnotationDrawingView.hpp"
#include "app/Modules/Screenshot/AnnotationSessionModel.hpp"
#include "app/Modules/Screenshot/AnnotationWindowRootView.hpp"
#include "app/Modules/Screenshot/PinnedImageManager.hpp"
#include "app/Modules/Screenshot/PngExport.hpp"
#include "app/Modules/Screenshot/ScreenPlacement.hpp"
#include "app/Modules/Screenshot/VisionOCRService.hpp"
#include "app/UI/DesignSystem/GlassBackground.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "platform/FreedMemory.hpp"

#include <QKeyEvent>
#include <QPainterPath>
#include <QSizeGrip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

constexpr double editorWarningSeconds = 2.2;
constexpr double doneSeconds = 1.8;
// Shared by the glass and by the mask in resizeEvent(), so both outlines have the same curve.
constexpr double cornerRadius = 16;
const QRectF fallbackVisibleFrame(0, 0, 1440, 900);

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int rounded(double value) { return static_cast<int>(std::round(value)); }

} // namespace

// ------------------------------------------------------------------ the window

AnnotationHostingWindow::AnnotationHostingWindow(bool translucent)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , glass_(new GlassBackground(GlassBackground::Material::hudWindow, GlassBackground::BlendingMode::behindWindow,
                                 GlassBackground::State::active, this))
    , grip_(new QSizeGrip(this))
{
    // resizeEvent() reads this attribute back to choose between blended corners and a mask, so it
    // is the window's only record of the choice.
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setMinimumSize(minimumEditorSize);
    // The member is a plain QWidget pointer to keep the glass type out of the header; the
    // constructor made the object, so the cast holds.
    static_cast<GlassBackground*>(glass_)->setCornerRadius(cornerRadius);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(glass_);
    // The grip is in no layout: it floats over the glass, and resizeEvent() has to place it.
    grip_->resize(14, 14);
}

// Call it once per window: it installs a layout on the glass, and Qt does not replace a layout
// that a widget already has. Adding the content to that layout makes it a child of the glass, so
// it is deleted with the window.
void AnnotationHostingWindow::setContent(QWidget* content)
{
    auto* layout = new QVBoxLayout(glass_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    // Never narrower than its toolbar and buttons need, which long languages widen.
    setMinimumSize(minimumEditorSize.expandedTo(content->minimumSizeHint()));
    // The grip is a sibling of the glass and must stay above it to receive the mouse.
    grip_->raise();
}

void AnnotationHostingWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        // Without a compositor the corners are cut off instead of blended.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        // A mask belongs to one size, so it is built again at each resize; an old one would cut
        // off the area gained by growing.
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    // Two pixels in from the right and bottom edges: in a 660 × 372 window the 14-pixel grip sits
    // at (644, 356).
    grip_->move(width() - grip_->width() - 2, height() - grip_->height() - 2);
    grip_->raise();
}

void AnnotationHostingWindow::keyPressEvent(QKeyEvent* event)
{
    // Without a handler this is false, the same as an action not taken, so the key goes on to
    // QWidget.
    const auto act = [&](AnnotationKeyAction action) { return onKeyAction && onKeyAction(action); };
    if (event->key() == Qt::Key_Escape && act(AnnotationKeyAction::escape)) {
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        // Shift only matters for Z. Ctrl+Shift+C and Ctrl+Shift+S act as plain copy and save.
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        if (event->key() == Qt::Key_Z && act(shift ? AnnotationKeyAction::redo : AnnotationKeyAction::undo)) {
            return;
        }
        if (event->key() == Qt::Key_C && act(AnnotationKeyAction::copy)) {
            return;
        }
        if (event->key() == Qt::Key_S && act(AnnotationKeyAction::save)) {
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

// ------------------------------------------------------------------ the controller

AnnotationCanvasWindowController::Sizing AnnotationCanvasWindowController::sizing(QSizeF pointSize,
                                                                                  const QRectF& visibleFrame)
{
    // The capture shrinks to fit but is never enlarged, since the scale stops at 1. On a 1440 ×
    // 900 frame 1052 × 590 is available; a 2000 × 1000 capture gets scale 0.526, a panel of 1096 ×
    // 658 and its top left at (172, 121), relative to a frame starting at zero. The lower bound of
    // 1 on the sides avoids a division by zero.
    const double availableWidth = std::min(visibleFrame.width() * 0.84, 1120.0) - 68;
    const double availableHeight = std::min(visibleFrame.height() * 0.82, 760.0) - 148;
    const double w = pointSize.width();
    const double h = pointSize.height();
    const double s = std::min({availableWidth / std::max(w, 1.0), availableHeight / std::max(h, 1.0), 1.0});
    // The minimums serve small captures: 100 × 50 keeps scale 1 and gets a panel of 660 × 372.
    const QSize panel(std::max(rounded(w * s) + 44, 660), std::max(rounded(h * s), 240) + 132);
    const QPoint topLeft(rounded(visibleFrame.center().x() - panel.width() / 2.0),
                         rounded(visibleFrame.center().y() - panel.height() / 2.0));
    return Sizing{panel, topLeft};
}

AnnotationCanvasWindowController::AnnotationCanvasWindowController(QImage capture, QSizeF pointSize,
                                                                   ModuleContext& context, VisionOCRService& ocr,
                                                                   PinnedImageManager& pins,
                                                                   std::function<void()> onClose, QObject* parent)
    : QObject(parent)
    , model_(std::make_unique<AnnotationSessionModel>(std::move(capture), pointSize))
    , context_(context)
    , ocr_(ocr)
    , pins_(pins)
    , onClose_(std::move(onClose))
{ }

// Defined here because the header only forward-declares the model, and unique_ptr needs the
// complete type to delete it.
AnnotationCanvasWindowController::~AnnotationCanvasWindowController() = default;

AnnotationWindowRootView* AnnotationCanvasWindowController::rootView() const { return rootView_; }

void AnnotationCanvasWindowController::show()
{
    // A second call while the editor is open changes nothing. After close() window_ is empty, so
    // show() would build a new window on the same model with its shapes intact.
    if (window_) {
        return;
    }
    // The 1440 × 900 fallback applies when no screen is found under the pointer.
    const QRectF visible =
        ScreenPlacement::visibleFrameUnderPointer(*context_.platform().screens).value_or(fallbackVisibleFrame);
    const Sizing size = sizing(model_->imagePointSize(), visible);
    window_ = std::make_unique<AnnotationHostingWindow>(context_.platform().panelWindowing->isCompositing());
    window_->setWindowTitle(context_.localization().string(QStringLiteral("module.screenshot.title")));
    // The callbacks are stored in the window and its views. The guarded pointer turns them into
    // no-ops once the controller is gone.
    QPointer<AnnotationCanvasWindowController> self(this);
    window_->onKeyAction = [self](AnnotationKeyAction action) { return self && self->handleKeyAction(action); };
    // Wraps a member function as a callable without arguments, with the same guard.
    const auto call = [self](void (AnnotationCanvasWindowController::*action)()) {
        return [self, action] {
            if (self) {
                (self.data()->*action)();
            }
        };
    };
    // Filled by position, so the order must follow the fields of Actions; a swap would still
    // compile, since the entries have the same type.
    AnnotationWindowRootView::Actions actions{
        call(&AnnotationCanvasWindowController::performCopy), call(&AnnotationCanvasWindowController::performSave),
        call(&AnnotationCanvasWindowController::performPin), call(&AnnotationCanvasWindowController::performOCR),
        call(&AnnotationCanvasWindowController::close)};
    auto* root = new AnnotationWindowRootView(*model_, context_.localization(), context_.toastManager(), std::move(actions));
    rootView_ = root;
    window_->setContent(root);
    // setContent() may have raised the minimum width above what sizing() planned. The extra width
    // is split between both sides to stay centred: 700 instead of 660 moves the left edge 20 to
    // the left. Extra height only extends downwards. This must therefore come after setContent().
    const QSize panel = size.panelSize.expandedTo(window_->minimumSize());
    window_->setGeometry(QRect(size.topLeft - QPoint((panel.width() - size.panelSize.width()) / 2, 0), panel));
    context_.platform().panelWindowing->showOnAllDesktops(window_.get());
    context_.platform().panelWindowing->keepOutOfTaskbar(window_.get());
    makeUsableOverModalDialog(*window_);
    window_->show();
    window_->raise();
    window_->activateWindow();
    // The drawing view does not handle keys itself, so they travel up to the window's
    // keyPressEvent().
    root->canvasArea()->drawingView()->setFocus(Qt::OtherFocusReason);
}

void AnnotationCanvasWindowController::close()
{
    // Without an open window only the memory request and the callback run. The move also leaves
    // window_ empty, which is what show() tests.
    if (window_) {
        window_->hide();
        closedWindow_ = std::move(window_);
    }
    // The capture and every layer drawn over it.
    FreedMemory::returnSoon();
    // Last on purpose: no member is used after the callback returns.
    if (onClose_) {
        onClose_();
    }
}

bool AnnotationCanvasWindowController::handleKeyAction(AnnotationKeyAction action)
{
    // Returning false for the other actions hands the key back to the window's default handling,
    // so undo cannot change the shapes in the middle of typing.
    if (model_->pendingTextPoint()) {
        // While a text is typed only Escape acts, and only on the text.
        if (action != AnnotationKeyAction::escape) {
            return false;
        }
        model_->cancelPendingText();
        return true;
    }
    switch (action) {
    case AnnotationKeyAction::undo:
        model_->undo();
        break;
    case AnnotationKeyAction::redo:
        model_->redo();
        break;
    case AnnotationKeyAction::copy:
        performCopy();
        break;
    case AnnotationKeyAction::save:
        performSave();
        break;
    case AnnotationKeyAction::escape:
        close();
        break;
    }
    // True even when there was nothing to undo or redo; the key counts as taken.
    return true;
}

void AnnotationCanvasWindowController::warn(const QString& message)
{
    context_.toastManager().showMessage(message, QStringLiteral("exclamationmark.triangle"), true,
                                        editorWarningSeconds);
}

std::optional<QImage> AnnotationCanvasWindowController::finishedImage()
{
    // Must come before the render, which only sees committed shapes. The text stays committed if
    // the render fails or the user later cancels the save.
    model_->commitPendingText();
    std::optional<QImage> image = model_->renderFinalImage();
    if (!image) {
        warn(context_.localization().string(QStringLiteral("module.screenshot.editor.render_failed")));
    }
    return image;
}

void AnnotationCanvasWindowController::performCopy()
{
    const std::optional<QImage> image = finishedImage();
    if (!image) {
        return;
    }
    context_.platform().clipboard->writeImage(*image);
    context_.toastManager().showCopiedToClipboard(context_.localization());
    close();
}

// Rendering comes before the file dialog, so a failed render never asks for a path, and the file
// holds the drawing as it was when saving began.
void AnnotationCanvasWindowController::performSave()
{
    const std::optional<QImage> image = finishedImage();
    if (!image) {
        return;
    }
    const std::optional<QString> path =
        PngExport::choosePath(context_.fileDialogs(), window_.get(), context_.localization(),
                              QStringLiteral("Quillmoor-Capture-"), QDateTime::currentDateTime());
    // Cancelling is not an error: no message, and the editor stays open.
    if (!path) {
        return;
    }
    if (const auto error = PngExport::write(*image, *path)) {
        warn(context_.localization().string(error->failure == PngExport::Failure::encode
                                                ? QStringLiteral("module.screenshot.encode_failed")
                                                : QStringLiteral("module.screenshot.editor.write_failed")));
        return;
    }
    context_.toastManager().showMessage(context_.localization().string(QStringLiteral("module.screenshot.saved_png")),
                                        QStringLiteral("checkmark.circle"), false, doneSeconds);
    close();
}

void AnnotationCanvasWindowController::performPin()
{
    const std::optional<QImage> image = finishedImage();
    if (!image) {
        return;
    }
    // Read before close(), which empties window_. The y value is top plus height, one more than
    // QRect::bottom(): top 100 and height 400 give 500, not 499. Without a window the manager gets
    // no position.
    std::optional<QPointF> bottomLeft;
    if (window_) {
        const QRect frame = window_->geometry();
        bottomLeft = QPointF(frame.left(), frame.top() + frame.height());
    }
    pins_.pin(*image, model_->imagePointSize(), bottomLeft);
    close();
}

// The one export that does not close the editor, so drawing can go on afterwards.
void AnnotationCanvasWindowController::performOCR()
{
    const std::optional<QImage> image = finishedImage();
    if (!image) {
        return;
    }
    ocr_.recognizeAndPresent(*image);
}

} // namespace qm
