/*
 * Runs one selection at a time in steps joined by callbacks. beginSelection stores the request and
 * waits for the application's own windows to go, prepare gathers displays, windows and stills, and
 * present builds an overlay per monitor and asks for the grab. Canvas callbacks, Escape and a
 * failed grab all end in finish, which takes the overlays down before it hands over the result.
 * The generation counter ties the delayed step to the selection that asked for it.
 */
#include "app/App/CaptureRegionSelector.hpp"

#include "app/App/SelectorOverlayWindow.hpp"
#include "platform/FreedMemory.hpp"
#include "platform/PanelWindowing.hpp"
#include "platform/ScreenCapture.hpp"
#include "platform/WindowServer.hpp"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace qm {

namespace {

// A rectangle of root-window pixels in Qt's device-independent coordinates, through the
// monitor that holds its centre.
QRect logical(const QRect& pixels, const QList<CaptureDisplay>& displays)
{
    // With a monitor at pixel x 3840, logical x 1920 and ratio 2, a rectangle at pixel x 4041 and
    // 301 wide starts at 1920 + 201 / 2 = 2020.5 and is 150.5 wide; aligning outwards gives x 2020
    // and width 151.
    for (const CaptureDisplay& d : displays) {
        if (!d.pixelFrame.contains(pixels.center()) || d.pixelRatio <= 0) {
            continue;
        }
        const qreal r = d.pixelRatio;
        const QPointF topLeft = QPointF(d.frame.topLeft()) + QPointF(pixels.topLeft() - d.pixelFrame.topLeft()) / r;
        return QRectF(topLeft, QSizeF(pixels.size()) / r).toAlignedRect();
    }
    // No monitor holds the centre, as for a window mostly off the screen, so the pixels are
    // returned unscaled.
    return pixels;
}

int rounded(double value) { return static_cast<int>(std::round(value)); }

} // namespace

void CaptureRegionSelector::LaterDeleter::operator()(QObject* object) const
{
    // Finishing often happens inside an overlay's own mouse handler.
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        // Hiding takes effect now, while the object itself lives until the event loop deletes it;
        // finish relies on this to have the overlays hidden before the completion runs.
        widget->hide();
    }
    object->deleteLater();
}

CaptureRegionSelector::CaptureRegionSelector(ScreenCapture& capture, PanelWindowing& windowing, WindowServer* windows,
                                             const LocalizationManager& texts, QObject* parent)
    : QObject(parent)
    , capture_(capture)
    , windowing_(windowing)
    , windowServer_(windows)
    , texts_(texts)
    , grab_(windowing, grabAttempts, grabRetryMs)
{ }

CaptureRegionSelector::~CaptureRegionSelector()
{
    // Makes a prepare that is still waiting stale. The completion is not called from here, so an
    // owner that destroys the selector gets no result.
    ++generation_;
    teardown();
}

QList<SelectorOverlayWindow*> CaptureRegionSelector::overlays() const
{
    QList<SelectorOverlayWindow*> list;
    for (const auto& overlay : overlays_) {
        list.append(overlay.get());
    }
    return list;
}

void CaptureRegionSelector::beginSelection(CaptureSelectorMode mode, bool allowWindowSelection, Completion completion)
{
    teardown();
    // The earlier caller gets its cancelled result before the fields below are overwritten, as
    // finish still needs the old completion_.
    if (isActive_) {
        finish(SelectionCancelled{});
    }
    // The number is captured by the delayed call. If selection 1 is cancelled (2) and another
    // begins (3), the call carrying 1 finds isActive_ true again, and only the number tells it
    // that it is late.
    const std::uint64_t generation = ++generation_;
    isActive_ = true;
    allowWindowMode_ = allowWindowSelection;
    isWindowMode_ = false;
    mode_ = mode;
    completion_ = std::move(completion);
    // A panel of ours still fading out (the palette the capture was chosen in) would be
    // frozen into the stills.
    windowing_.whenOwnWindowsGone(this, [this, generation, mode] { prepare(generation, mode); });
}

void CaptureRegionSelector::cancel() { finish(SelectionCancelled{}); }

void CaptureRegionSelector::prepare(std::uint64_t generation, CaptureSelectorMode mode)
{
    if (!isActive_ || generation != generation_) {
        return;
    }
    const QList<CaptureDisplay> displays = capture_.displays();
    // The list is taken before any overlay is shown and stays fixed for the selection, so windows
    // that move afterwards keep their old frames here.
    windows_ = allowWindowMode_ ? listWindows(displays) : QList<SelectableWindow>();
    // A still of every monitor before anything of ours covers it. The recorder shows the
    // live screen, which only a compositor lets through a window; without one its overlays
    // paint a still that is never part of the result.
    QHash<std::uint32_t, QImage> stills;
    if (mode == CaptureSelectorMode::screenshot || !windowing_.isCompositing()) {
        for (const CaptureDisplay& display : displays) {
            // A failed snapshot leaves no entry for that monitor; present then hands its canvas a
            // null backdrop, and a region chosen there carries no image.
            if (QImage still = capture_.snapshot(display.id); !still.isNull()) {
                stills.insert(display.id, std::move(still));
            }
        }
    }
    present(mode, displays, stills);
}

QList<SelectableWindow> CaptureRegionSelector::listWindows(const QList<CaptureDisplay>& displays) const
{
    QList<SelectableWindow> list;
    if (!windowServer_) {
        return list;
    }
    const qint64 ownPid = windowServer_->ownProcessID();
    // A window of another desktop is still stacked, above what is on the screen too.
    const std::optional<std::uint32_t> desktop = windowServer_->currentDesktop();
    for (WindowID id : windowServer_->clientWindowsFrontToBack()) {
        const auto description = windowServer_->describe(id);
        // Only standard windows and dialogs pass. A pid of 0 is not compared with ours, so a
        // window that reports none is still offered.
        if (!description || description->minimized || !description->isOnDesktop(desktop)
            || (description->role != WindowRole::standard && description->role != WindowRole::dialog)
            || (description->pid != 0 && description->pid == ownPid)) {
            continue;
        }
        const auto frame = windowServer_->outerFrame(id);
        const auto client = windowServer_->clientArea(id);
        if (!frame || !client) {
            continue;
        }
        const QRect logicalFrame = logical(*frame, displays);
        // The limit applies after scaling: a window 100 pixels wide on a monitor of ratio 2 comes
        // to about 50, below 60, and is left out.
        if (logicalFrame.width() < minimumWindowSide || logicalFrame.height() < minimumWindowSide) {
            continue;
        }
        list.append(SelectableWindow{id, description->wmClass, logicalFrame, logical(*client, displays)});
    }
    return list;
}

void CaptureRegionSelector::present(CaptureSelectorMode mode, const QList<CaptureDisplay>& displays,
                                    const QHash<std::uint32_t, QImage>& stills)
{
    teardown();
    const bool translucent = windowing_.isCompositing();
    for (const CaptureDisplay& display : displays) {
        SelectorCanvasView::Setup setup;
        setup.display = display;
        setup.mode = mode;
        setup.backdrop = stills.value(display.id);
        setup.showsLoupe = mode == CaptureSelectorMode::screenshot;
        setup.allowWindowMode = allowWindowMode_;
        // An overlay is see-through only when a compositor runs and there is no still to paint, so
        // this also covers a screenshot whose snapshot failed.
        setup.translucent = translucent && setup.backdrop.isNull();
        setup.windows = windows_;
        setup.texts = &texts_;
        auto overlay = std::unique_ptr<SelectorOverlayWindow, LaterDeleter>(new SelectorOverlayWindow(setup));
        SelectorOverlayWindow* raw = overlay.get();
        SelectorCanvasView* canvas = raw->canvas();
        // Overlays are deleted late and can outlive the selector, so the callbacks check this
        // guarded pointer instead of capturing `this` alone.
        QPointer<CaptureRegionSelector> self(this);
        canvas->onRegionCompleted = [self, raw](const QRectF& local) {
            if (self) {
                self->completeRegion(*raw, local);
            }
        };
        canvas->onWindowSelected = [self, raw](const SelectableWindow& window, const QRectF& frame) {
            if (self) {
                self->chooseWindow(*raw, window, frame);
            }
        };
        canvas->onToggleMode = [self] {
            if (self) {
                self->toggleMode();
            }
        };
        canvas->onCancel = [self] {
            if (self) {
                self->finish(SelectionCancelled{});
            }
        };
        raw->show();
        raw->raise();
        overlays_.push_back(std::move(overlay));
    }
    if (overlays_.empty()) {
        // Nothing could cover any monitor: an invisible selection would hold on until
        // Escape, which nothing receives.
        finish(SelectionCancelled{});
        return;
    }
    keyOverlay_ = overlayUnderPointer(overlays_, QCursor::pos());
    qApp->installEventFilter(this);
    // Remembered so that teardown, which also runs when nothing was presented, removes the filter
    // only if it was installed.
    filtering_ = true;
    // Another client holding the keyboard or the pointer (a menu, a screen locker) leaves
    // overlays nobody can drive.
    grab_.take(keyOverlay_, [this] { finish(SelectionCancelled{}); });
}

bool CaptureRegionSelector::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application, so the keys work whichever overlay or child widget
    // receives them. Returning true below stops the key from going further.
    if (event->type() != QEvent::KeyPress || !isActive_) {
        return QObject::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
        finish(SelectionCancelled{});
        return true;
    }
    if (key->key() == Qt::Key_Tab && allowWindowMode_) {
        toggleMode();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void CaptureRegionSelector::toggleMode()
{
    if (!allowWindowMode_) {
        return;
    }
    isWindowMode_ = !isWindowMode_;
    // Every monitor switches together, so the pointer finds the same mode when it moves to another
    // overlay.
    for (const auto& overlay : overlays_) {
        overlay->canvas()->setWindowMode(isWindowMode_);
    }
}

QImage CaptureRegionSelector::crop(const QImage& still, QSizeF monitorSize, const QRectF& localRect)
{
    if (still.isNull()) {
        return {};
    }
    // The scale comes from the still's real size, not the display's ratio. A 3840 wide still of a
    // 1920 wide monitor gives 2, so a local x of 10.25 becomes 20.5 and rounds to 21.
    const double sx = still.width() / std::max(monitorSize.width(), 1.0);
    const double sy = still.height() / std::max(monitorSize.height(), 1.0);
    // A side that rounds to 0 is widened to one pixel; a rectangle wholly outside the still gives
    // a null image.
    const QRect pixels(rounded(localRect.x() * sx), rounded(localRect.y() * sy),
                       std::max(rounded(localRect.width() * sx), 1), std::max(rounded(localRect.height() * sy), 1));
    const QRect inside = pixels.intersected(still.rect());
    return inside.isEmpty() ? QImage() : still.copy(inside);
}

void CaptureRegionSelector::completeRegion(const SelectorOverlayWindow& overlay, const QRectF& localRect)
{
    const SelectorCanvasView::Setup& setup = overlay.canvas()->setup();
    // The display is copied into the result, which therefore doesn't depend on the overlay that
    // finish is about to take down.
    SelectedRegion region{setup.display, localRect, {}};
    if (mode_ == CaptureSelectorMode::screenshot) {
        region.croppedImage = crop(setup.backdrop, QSizeF(setup.display.frame.size()), localRect);
    }
    finish(region);
}

void CaptureRegionSelector::chooseWindow(const SelectorOverlayWindow& overlay, const SelectableWindow& window,
                                         const QRectF& frame)
{
    finish(SelectedWindow{window, overlay.display(), frame});
}

void CaptureRegionSelector::finish(const CaptureSelectionResult& result)
{
    ++generation_;
    teardown();
    // Keeps the result to one per selection: a second finish, or a cancel while nothing runs,
    // stops here.
    if (!isActive_) {
        return;
    }
    // The state is cleared and the completion moved to a local first, so a completion that calls
    // beginSelection starts a fresh selection instead of cancelling this one or overwriting the
    // function being run.
    isActive_ = false;
    const Completion completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) {
        completion(result);
    }
}

void CaptureRegionSelector::teardown()
{
    if (filtering_) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    grab_.release();
    // Points into overlays_ without owning, so it is cleared before they go.
    keyOverlay_ = nullptr;
    // Taken out first: hiding an overlay may run events that come back here.
    auto gone = std::move(overlays_);
    overlays_.clear();
    // Can be called repeatedly; the windowing is told of a hidden window only when overlays were
    // really up, and after they were hidden.
    if (!gone.empty()) {
        gone.clear();
        windowing_.windowHidden();
        // The screens' pictures the overlays showed.
        FreedMemory::returnSoon();
    }
}

} // namespace qm
