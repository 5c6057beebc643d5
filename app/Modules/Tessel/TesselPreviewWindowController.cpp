/*
 * Shows, moves and fades the preview window for frames given in bottom-left coordinates.
 * showPreview creates the window at first use, sets the badge and lets place convert the frame; a
 * hidden window then fades in, while a visible one moves at once. hide fades out and leaves the
 * real hiding to finishHide on a later turn of the event loop. fadeGeneration_ ties these
 * together: a fade-out may finish only if no later show or hide has raised the count.
 */
#include "app/Modules/Tessel/TesselPreviewWindowController.hpp"

#include "app/Modules/Tessel/TesselPreviewWindow.hpp"
#include "app/Modules/Tessel/TesselTexts.hpp"
#include "platform/PanelWindowing.hpp"
#include "platform/Screens.hpp"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QTimer>
#include <cmath>

namespace qm {

TesselPreviewWindowController::TesselPreviewWindowController(Screens& screens, PanelWindowing* windowing,
                                                             QObject* parent)
    : QObject(parent), screens_(screens), windowing_(windowing)
{ }

TesselPreviewWindowController::~TesselPreviewWindowController()
{
    // The animation is a child object, deleted only after the member window_ is gone, so it is
    // stopped while its target still exists.
    if (fade_) {
        fade_->stop();
    }
}

QWidget* TesselPreviewWindowController::window() const { return window_.get(); }

bool TesselPreviewWindowController::isShown() const { return window_ && window_->isVisible() && !fadingOut_; }

QString TesselPreviewWindowController::badgeText() const { return window_ ? window_->badgeText() : QString(); }

void TesselPreviewWindowController::ensureWindow()
{
    if (!window_) {
        // Compositing is asked about once, here; the window keeps that mode for its whole life.
        window_ = std::make_unique<TesselPreviewWindow>(!windowing_ || windowing_->isCompositing());
    }
}

void TesselPreviewWindowController::place(const Rect& frame)
{
    const ScreenGeometry geometry = screens_.geometry();
    const QRectF x11 = geometry.toTopLeft(QRectF(frame.x, frame.y, frame.width, frame.height));
    const int left = static_cast<int>(std::round(x11.x()));
    const int top = static_cast<int>(std::round(x11.y()));
    // The edges are rounded, not the size, so frames that share an edge still meet. With x 100.4
    // and width 200.3 the edges are 100 and 301, giving 201, where rounding the width alone would
    // give 200.
    const QRect preview(left, top, static_cast<int>(std::round(x11.x() + x11.width())) - left,
                        static_cast<int>(std::round(x11.y() + x11.height())) - top);
    // The window covers the screen the frame is on and keeps that size while the
    // rectangle moves inside it.
    QRect container = preview;
    if (const auto screen = screens_.screenContaining(x11.center())) {
        // United with the preview so that a frame reaching past its screen is not cut off. If no
        // screen holds the centre, the window is just the preview.
        container = screen->frame.toAlignedRect().united(preview);
    }
    if (window_->geometry() != container) {
        window_->setGeometry(container);
    }
    window_->setPreviewRect(preview.translated(-container.topLeft()));
    previewFrame_ = preview;
}

void TesselPreviewWindowController::showPreview(const Rect& frame, const std::optional<TesselGridSelection>& selection,
                                                const std::optional<QString>& label)
{
    // The finite checks are needed beside the size test, since an infinite width would pass it.
    const bool usable = std::isfinite(frame.x) && std::isfinite(frame.y) && std::isfinite(frame.width)
        && std::isfinite(frame.height) && frame.width > minimumSide && frame.height > minimumSide;
    if (!usable) {
        hide();
        return;
    }
    ++fadeGeneration_; // voids the end of any fade-out under way
    ensureWindow();
    window_->setBadgeText(TesselTexts::previewBadge(frame, selection, label));
    if (fade_) {
        fade_->stop();
    }
    // Cleared here because the voided fade-out will no longer reach the line in finishHide that
    // does it.
    fadingOut_ = false;
    if (window_->isVisible()) {
        window_->setWindowOpacity(1.0);
        place(frame);
        // Sent now rather than after the event loop's next turn (and the overlay's own
        // repaint): the preview follows the pointer.
        if (windowing_) {
            windowing_->flushRequests();
        }
        return;
    }
    // Placed and made transparent before it is shown, so it does not flash at its old place or at
    // full strength.
    place(frame);
    window_->setWindowOpacity(0.0);
    window_->show();
    window_->raise();
    auto* fade = new QPropertyAnimation(window_.get(), "windowOpacity", this);
    fade->setDuration(fadeInMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TesselPreviewWindowController::hide()
{
    if (!window_ || !window_->isVisible()) {
        return;
    }
    const std::uint64_t generation = ++fadeGeneration_;
    if (fade_) {
        fade_->stop();
    }
    fadingOut_ = true;
    auto* fade = new QPropertyAnimation(window_.get(), "windowOpacity", this);
    fade->setDuration(fadeOutMs);
    // Starts from the present opacity, so hiding in the middle of a fade-in does not jump to full
    // first.
    fade->setStartValue(window_->windowOpacity());
    fade->setEndValue(0.0);
    QPointer<TesselPreviewWindowController> self(this);
    connect(fade, &QPropertyAnimation::finished, this, [self, generation] {
        QTimer::singleShot(0, self, [self, generation] {
            if (self) {
                self->finishHide(generation);
            }
        });
    });
    fade_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TesselPreviewWindowController::finishHide(std::uint64_t generation)
{
    // If a fade-out took number 4 and showPreview has since made it 5, this late call must leave
    // the window up.
    if (!window_ || generation != fadeGeneration_) {
        return;
    }
    fadingOut_ = false;
    window_->hide();
    window_->setWindowOpacity(1.0);
}

} // namespace qm
