/*
 * Puts the recording pill in a floating panel and keeps its clock current. show stores the
 * callbacks, builds a new panel and view and starts the timer; each tick then pulls the elapsed
 * time, hands the text to the view and emits elapsedChanged. Presses run the other way, from the
 * view to the stored callbacks. dismiss stops the timer and drops the panel, but the callbacks and
 * the last elapsed and paused values stay until the next show.
 */
#include "app/Modules/ScreenRecorder/RecordingPillPanelController.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/Modules/ScreenRecorder/RecordingMath.hpp"
#include "app/Modules/ScreenRecorder/RecordingPillView.hpp"
#include "platform/Screens.hpp"

namespace qm {

namespace {

FloatingPanelConfiguration pillConfiguration()
{
    // The corner radius is half the pill's height of 42, which makes the ends round; change the
    // two together.
    return FloatingPanelConfiguration{
        .material = GlassBackground::Material::hudWindow,
        .blendingMode = GlassBackground::BlendingMode::behindWindow,
        .cornerRadius = 21,
        .dismissOnEscape = false,
        .dismissOnOutsideClick = false,
        .takesKeyboard = false,
        .animatesScaleAndFade = true,
    };
}

} // namespace

RecordingPillPanelController::RecordingPillPanelController(Screens& screens, PanelWindowing& windowing, QObject* parent)
    : QObject(parent), screens_(screens), windowing_(windowing)
{
    timer_.setInterval(refreshMs);
    connect(&timer_, &QTimer::timeout, this, &RecordingPillPanelController::tick);
}

// Defined here because the header only forward-declares FloatingPanelController, and unique_ptr
// needs the complete type to delete it.
RecordingPillPanelController::~RecordingPillPanelController() = default;

QPointF RecordingPillPanelController::origin(const QRectF& visibleFrame)
{
    // For a visible frame 1920 wide at 0, 0 this is 960 − 124 = 836 across and 20 down.
    return {visibleFrame.center().x() - size.width() / 2, visibleFrame.top() + topMargin};
}

void RecordingPillPanelController::show(const LocalizationManager& texts, std::function<double()> elapsedProvider,
                                        std::function<bool()> onTogglePause, std::function<void()> onStop,
                                        std::function<void()> onDiscard)
{
    elapsedProvider_ = std::move(elapsedProvider);
    onTogglePause_ = std::move(onTogglePause);
    onStop_ = std::move(onStop);
    onDiscard_ = std::move(onDiscard);
    elapsedSeconds_ = 0;
    isPaused_ = false;
    if (panelController_) {
        panelController_->dismiss();
    }
    panelController_ = std::make_unique<FloatingPanelController>(pillConfiguration(), screens_, windowing_);
    auto view = std::make_unique<RecordingPillView>(texts);
    // Taken before the view is moved into the panel, which empties `view`. view_ is a QPointer and
    // turns null when the view is deleted, hence the tests in tick and togglePause.
    view_ = view.get();
    // The view's callbacks hold a guarded pointer, so a press that outlives this controller does
    // nothing.
    QPointer<RecordingPillPanelController> self(this);
    view->onTogglePause = [self] {
        if (self) {
            self->togglePause();
        }
    };
    view->onStop = [self] {
        if (self && self->onStop_) {
            self->onStop_();
        }
    };
    view->onDiscard = [self] {
        if (self && self->onDiscard_) {
            self->onDiscard_();
        }
    };
    panelController_->setContent(std::move(view));
    // Prefers the screen under the cursor, then the main screen; if the frame found is empty, the
    // panel is centred instead.
    if (const auto screen =
            screens_.screenContaining(screens_.cursorLocation()).value_or(screens_.mainScreen().value_or(ScreenInfo{}));
        !screen.frame.isEmpty()) {
        panelController_->show(size, origin(screen.visibleFrame), screen, false);
    } else {
        panelController_->showCentered(size, 0.9);
    }
    timer_.start();
    // Tells listeners about the reset to 0; the first tick comes only after refreshMs.
    emit elapsedChanged();
}

void RecordingPillPanelController::dismiss()
{
    timer_.stop();
    if (panelController_) {
        panelController_->dismiss();
        panelController_.reset();
    }
}

bool RecordingPillPanelController::isVisible() const { return panelController_ && panelController_->isVisible(); }

QString RecordingPillPanelController::currentFormattedElapsed() const
{
    return RecordingMath::formattedElapsed(elapsedSeconds_);
}

void RecordingPillPanelController::tick()
{
    if (!elapsedProvider_) {
        return;
    }
    const double seconds = elapsedProvider_();
    // Compares raw seconds, not the text, so elapsedChanged also fires from 3.25 to 3.5, where the
    // clock reads the same.
    if (seconds == elapsedSeconds_) {
        return;
    }
    elapsedSeconds_ = seconds;
    if (view_) {
        view_->setElapsedText(currentFormattedElapsed());
    }
    emit elapsedChanged();
}

void RecordingPillPanelController::togglePause()
{
    if (!onTogglePause_) {
        return;
    }
    // The new state is what the callback returns, not a local flip, so the pill stays in step with
    // the recorder if a toggle has no effect.
    isPaused_ = onTogglePause_();
    if (view_) {
        view_->setPaused(isPaused_);
    }
}

} // namespace qm
