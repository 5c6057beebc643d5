/*
 * Shows, places, fades and dismisses one floating panel, which is made on first need and then
 * reused. `show` places the panel, installs the monitors and asks for the keyboard or the focus;
 * `dismiss` undoes this in turn and ends in `endDismissal`, at once or after the fade-out. Work
 * left for later turns of the event loop carries `animationGeneration_`, which each show and
 * dismissal raises, so stale callbacks find a different number and stop. `keyboardWait_` spans the
 * time from asking for the keys until the panel has them or gives up.
 */
#include "app/App/FloatingPanelController.hpp"

#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/App/UsableOverModalDialog.hpp"
#include "platform/FreedMemory.hpp"
#include "platform/PanelWindowing.hpp"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qm {

namespace {

constexpr int fadeInMs = 180;
constexpr int fadeOutMs = 140;
constexpr double defaultVerticalRatio = 0.62;
// The first try is immediate and 24 more follow at 20 ms, so a panel goes on trying for about 480
// ms.
constexpr int keyboardAttempts = 25;
constexpr int keyboardRetryMs = 20;

// The standard ease-out and ease-in timing curves (cubic Béziers through
// (0.0, 0.0, 0.58, 1.0) and (0.42, 0.0, 1.0, 1.0)).
QEasingCurve cubic(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

// All four edges count as inside, so a point on the border of two adjoining screens is in both.
bool contains(const QRectF& r, const QPointF& p)
{
    return p.x() >= r.x() && p.x() <= r.x() + r.width() && p.y() >= r.y() && p.y() <= r.y() + r.height();
}

} // namespace

FloatingPanelController::FloatingPanelController(FloatingPanelConfiguration configuration, Screens& screens,
                                                 PanelWindowing& windowing, QObject* parent)
    : QObject(parent), configuration_(configuration), screens_(screens), windowing_(windowing)
{
    // Put off to the next turn of the event loop, so the clamp reads the screens after this signal
    // has been delivered.
    connect(&screens_, &Screens::screensChanged, this,
            [this] { QTimer::singleShot(0, this, &FloatingPanelController::clampPanelToConnectedScreensIfVisible); });
    // A managed panel's keys wait until the focus has really reached it.
    connect(&windowing_, &PanelWindowing::inputFocusArrived, this, [this](QWidget* window) {
        if (configuration_.managedWindow && panel_ && window == panel_.get()) {
            keyboardWait_.reset();
        }
    });
    // This connection lasts as long as the controller, so the flag tells whether the panel is
    // being watched at the moment.
    connect(&windowing_, &PanelWindowing::pointerPressed, this, [this] {
        if (monitorsInstalled_ && configuration_.dismissOnOutsideClick) {
            QTimer::singleShot(0, this, &FloatingPanelController::outsidePress);
        }
    });
}

// A fade-out cut short here is still reported as ended and the window as hidden, so the
// windowing's calls stay paired. `onDismiss` and `dismissed` are not called.
FloatingPanelController::~FloatingPanelController()
{
    removeMonitors();
    if (isDismissing_) {
        setDismissing(false);
        windowing_.windowHidden();
    }
    if (panel_) {
        windowing_.releaseKeyboard(panel_.get());
    }
    // Stopped before the panel whose opacity it drives is destroyed.
    if (animation_) {
        animation_->stop();
    }
}

QWidget* FloatingPanelController::panel() const { return panel_.get(); }

// Only real changes are reported, so each `fadeOutStarted` is matched by one `fadeOutEnded`,
// however often this is called with the same value.
void FloatingPanelController::setDismissing(bool dismissing)
{
    if (dismissing == isDismissing_) {
        return;
    }
    isDismissing_ = dismissing;
    if (dismissing) {
        windowing_.fadeOutStarted();
    } else {
        windowing_.fadeOutEnded();
    }
}

// Content given before the panel exists waits in `pendingContent_`, and `ensurePanel` hands it
// over. Either way this controller gives up ownership once the panel has it.
void FloatingPanelController::setContent(std::unique_ptr<QWidget> content)
{
    if (panel_) {
        panel_->setContentWidget(content.release());
    } else {
        pendingContent_ = std::move(content);
    }
}

// `size` matters only when the panel is made; for an existing panel `place` sets the size.
void FloatingPanelController::ensurePanel(QSizeF size)
{
    if (panel_) {
        return;
    }
    panel_ = std::make_unique<QuillmoorFloatingPanel>(configuration_, windowing_.isCompositing());
    panel_->resize(size.toSize());
    // The panel's callbacks hold a guarded pointer, so they do nothing once the controller is
    // gone.
    QPointer<FloatingPanelController> self(this);
    panel_->onCancelOperation = [self] {
        if (self && self->configuration_.dismissOnEscape) {
            self->dismiss();
        }
    };
    panel_->onCloseRequest = [self] {
        if (!self) {
            return;
        }
        if (self->onCloseRequest) {
            // Later: the owner may delete the panel, which is inside its close event now.
            QTimer::singleShot(0, self, [self] {
                if (self && self->onCloseRequest) {
                    self->onCloseRequest();
                }
            });
        } else {
            self->dismiss();
        }
    };
    // Without an `ownsHotkey` callback every hotkey counts as foreign and dismisses the panel.
    panel_->onHotkeyWhileHeld = [self](const QString& hotkeyID) {
        if (self && !self->owns(hotkeyID)) {
            self->dismiss();
        }
    };
    panel_->repeatsHotkeyWhileHeld = [self](const QString& hotkeyID) {
        return self && self->ownHotkeysRepeat && self->owns(hotkeyID);
    };
    if (pendingContent_) {
        panel_->setContentWidget(pendingContent_.release());
    }
    // Lets `eventFilter` see the panel's activation even when no filter is installed on the
    // application.
    if (configuration_.managedWindow) {
        panel_->installEventFilter(this);
    }
}

bool FloatingPanelController::owns(const QString& hotkeyID) const { return ownsHotkey && ownsHotkey(hotkeyID); }

bool FloatingPanelController::panelOnScreen() const { return panel_ && panel_->isVisible(); }

// False during the fade-out, while `panelOnScreen` is still true; the monitors and the clamp use
// the latter.
bool FloatingPanelController::isVisible() const { return panelOnScreen() && !isDismissing_; }

QPointF FloatingPanelController::defaultOrigin(const QRectF& v, QSizeF size)
{
    return centeredOrigin(v, size, defaultVerticalRatio);
}

// With a visible frame 1000 high from y = 0, a ratio of 0.62 and a panel 200 high, the centre lies
// at 380 and the top at 280.
QPointF FloatingPanelController::centeredOrigin(const QRectF& v, QSizeF size, double verticalRatio)
{
    // The ratio is measured from the bottom edge.
    return {v.x() + v.width() * 0.5 - size.width() * 0.5,
            v.y() + (1.0 - verticalRatio) * v.height() - size.height() * 0.5};
}

void FloatingPanelController::place(const QRectF& frame)
{
    // Keeps the unrounded frame, which the outside-press test and the clamp work from.
    frame_ = frame;
    // Whole pixels, rounded half away from zero.
    panel_->setGeometry(static_cast<int>(std::round(frame.x())), static_cast<int>(std::round(frame.y())),
                        static_cast<int>(std::round(frame.width())), static_cast<int>(std::round(frame.height())));
}

void FloatingPanelController::prepare(QSizeF size)
{
    ensurePanel(size);
    // Asking for the id creates the native window without showing it, so the first `show` has less
    // to do.
    panel_->winId();
    windowing_.prepareWatching();
}

void FloatingPanelController::show(QSizeF size, std::optional<QPointF> origin, std::optional<ScreenInfo> screen,
                                   std::optional<bool> withKeyboard)
{
    ensurePanel(size);
    // Retires the keyboard retries and the fade-out's end of earlier calls. If the panel was
    // fading out, the next line turns it back into a shown one without its ever having been
    // hidden.
    ++animationGeneration_;
    setDismissing(false);

    if (!screen) {
        screen = screens_.activeScreen();
    }
    // Used only when no origin was given and there is no screen to centre on.
    QPointF at(200, 200);
    if (origin) {
        at = *origin;
    } else if (screen) {
        at = defaultOrigin(screen->visibleFrame, size);
    }
    place(QRectF(at, size));
    installMonitors();

    // The caller's choice outranks the configuration, but the panel itself must agree too.
    const bool key = withKeyboard.value_or(configuration_.takesKeyboard) && panel_->takesKeyboard();
    // An old fade would go on writing the opacity set below.
    if (animation_) {
        animation_->stop();
    }
    panel_->setWindowOpacity(configuration_.animatesScaleAndFade ? 0.0 : 1.0);
    // True only when a managed panel is about to go from hidden to shown; one already up keeps
    // what it told the window manager.
    const bool mapping = configuration_.managedWindow && !panel_->isVisible();
    if (mapping) {
        windowing_.keepOutOfTaskbar(panel_.get());
    }
    makeUsableOverModalDialog(*panel_);
    panel_->show();
    if (mapping) {
        // Asked again of the window manager: one that has not yet let go of the window
        // hidden a moment ago drops what the window said before it was mapped.
        windowing_.keepOutOfTaskbar(panel_.get());
    }
    panel_->raise();
    // A managed panel takes the input focus the ordinary way instead of grabbing the keyboard.
    wantsKeyboard_ = key && !configuration_.managedWindow;
    keyboardWait_.reset();
    // Begun before the focus or the grab is asked for, so that keys typed in between are covered
    // by the wait.
    if (key) {
        keyboardWait_.emplace(windowing_.awaitKeyboard());
    }
    // If the focus is not here yet, the panel's activation or `inputFocusArrived` ends the wait
    // later.
    if (key && configuration_.managedWindow) {
        panel_->activateWindow();
        // Its keys wait for it until it has the focus (the window manager gives it).
        if (windowing_.hasInputFocus(panel_.get())) {
            keyboardWait_.reset();
        }
    } else if (wantsKeyboard_) {
        takeKeyboard(animationGeneration_, keyboardAttempts);
    } else {
        // A panel shown again without the keyboard gives back a grab left from an earlier show.
        windowing_.releaseKeyboard(panel_.get());
    }
    if (!configuration_.animatesScaleAndFade) {
        return;
    }
    auto* fade = new QPropertyAnimation(panel_.get(), "windowOpacity", this);
    fade->setDuration(fadeInMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(cubic(QPointF(0.0, 0.0), QPointF(0.58, 1.0)));
    animation_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void FloatingPanelController::showCentered(QSizeF size, double verticalRatio, std::optional<ScreenInfo> screen)
{
    if (!screen) {
        screen = screens_.activeScreen();
    }
    // Without a screen there is nothing to centre in, so `show` falls back to its fixed point.
    if (!screen) {
        show(size);
        return;
    }
    show(size, centeredOrigin(screen->visibleFrame, size, verticalRatio), screen);
}

void FloatingPanelController::takeKeyboard(std::uint64_t generation, int attemptsLeft)
{
    // A retry may come after the panel was dismissed, shown again or shown without the keyboard; a
    // grab then would take the keys for a panel that no longer asks for them.
    if (!panel_ || generation != animationGeneration_ || isDismissing_ || !wantsKeyboard_) {
        return;
    }
    if (windowing_.grabKeyboard(panel_.get())) {
        // Key events now reach the panel while the input focus stays in the user's
        // application; Qt delivers them to the panel's focus widget.
        if (QWidget* content = panel_->contentWidget(); content && !panel_->focusWidget()) {
            // Only when nothing in the panel has the focus yet, so a field chosen earlier keeps
            // it.
            content->setFocus(Qt::OtherFocusReason);
        }
        keyboardWait_.reset();
        emit keyboardTaken();
        return;
    }
    // Another client (often the window manager, briefly) holds the keyboard.
    if (attemptsLeft <= 1) {
        // After the last try the wait ends without a grab; the panel stays up, but `keyboardTaken`
        // is not emitted.
        keyboardWait_.reset();
    } else {
        QPointer<FloatingPanelController> self(this);
        QTimer::singleShot(keyboardRetryMs, this, [self, generation, attemptsLeft] {
            if (self) {
                self->takeKeyboard(generation, attemptsLeft - 1);
            }
        });
    }
}

void FloatingPanelController::dismiss()
{
    // Done before the check, so the monitors go even when the panel is already hidden or fading
    // out.
    removeMonitors();
    if (!panel_ || !panel_->isVisible() || isDismissing_) {
        return;
    }
    // Stops pending keyboard retries, and is the number `finishDismissal` must still find when the
    // fade is over.
    const std::uint64_t generation = ++animationGeneration_;
    wantsKeyboard_ = false;
    windowing_.releaseKeyboard(panel_.get());
    keyboardWait_.reset();
    // Emitted before `isDismissing_` is set and before the panel hides, so a receiver called
    // directly still sees `isVisible()` as true.
    emit dismissing();
    if (animation_) {
        animation_->stop();
    }
    if (!configuration_.animatesScaleAndFade) {
        setDismissing(false);
        panel_->hide();
        windowing_.windowHidden();
        endDismissal();
        return;
    }
    setDismissing(true);
    auto* fade = new QPropertyAnimation(panel_.get(), "windowOpacity", this);
    fade->setDuration(fadeOutMs);
    // Starts from the opacity of the moment: a panel dismissed at 0.4 while fading in goes from
    // 0.4 to 0 without a jump.
    fade->setStartValue(panel_->windowOpacity());
    fade->setEndValue(0.0);
    fade->setEasingCurve(cubic(QPointF(0.42, 0.0), QPointF(1.0, 1.0)));
    QPointer<FloatingPanelController> self(this);
    connect(fade, &QPropertyAnimation::finished, this, [self, generation] {
        // A hop through the event loop, like every completion; a newer show or
        // dismissal has changed the generation and this one then does nothing.
        QTimer::singleShot(0, self, [self, generation] {
            if (self) {
                self->finishDismissal(generation);
            }
        });
    });
    animation_ = fade;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void FloatingPanelController::finishDismissal(std::uint64_t generation)
{
    if (!panel_ || generation != animationGeneration_ || !isDismissing_) {
        return;
    }
    // Ends the dismissing state before hiding, so the windowing hears of the fade's end first and
    // of the hidden window second.
    setDismissing(false);
    panel_->hide();
    windowing_.windowHidden();
    // Restored once the panel is hidden, so the full opacity does not flash on screen.
    panel_->setWindowOpacity(1.0);
    endDismissal();
}

void FloatingPanelController::endDismissal()
{
    QPointer<FloatingPanelController> self(this);
    if (onDismiss) {
        onDismiss();
    }
    emit dismissed();
    // The callback or a receiver may have shown the panel again; its content must then stay.
    if (self && releasesContentWhenDismissed && panel_ && !panel_->isVisible()) {
        setContent(nullptr);
        FreedMemory::returnSoon();
    }
}

void FloatingPanelController::installMonitors()
{
    // A panel shown again while it is up would otherwise start a second watch over the first.
    removeMonitors();
    if (configuration_.dismissOnOutsideClick) {
        pressWatch_.emplace(windowing_.watchPointerPresses());
    }
    if (configuration_.dismissOnEscape) {
        // Installed on the whole application because key events go to the focused widget inside
        // the panel, not to the panel itself.
        qApp->installEventFilter(this);
    }
    monitorsInstalled_ = true;
}

void FloatingPanelController::removeMonitors()
{
    if (!monitorsInstalled_) {
        return;
    }
    pressWatch_.reset();
    // The application object may already be gone when the destructor calls this.
    if (configuration_.dismissOnEscape && qApp) {
        qApp->removeEventFilter(this);
    }
    monitorsInstalled_ = false;
}

bool FloatingPanelController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && watched == panel_.get() && configuration_.managedWindow) {
        // A managed panel has the focus: the keys held back for it come now. (Another one
        // has the keys only once its grab takes.) Qt may say so before the server has given
        // it; then the focus's arrival lets them go.
        if (windowing_.hasInputFocus(panel_.get())) {
            // Qt's activation alone is not enough; the wait ends only when the windowing confirms
            // the focus.
            keyboardWait_.reset();
        }
        return false;
    }
    // The local key monitor: Escape whose window is the panel dismisses it and is
    // swallowed; every other event passes on.
    if (event->type() != QEvent::KeyPress || !panel_ || !panelOnScreen() || !watched->isWidgetType()) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || static_cast<QWidget*>(watched)->window() != panel_.get()) {
        return false;
    }
    // During the fade-out this does nothing, yet Escape is still swallowed.
    dismiss();
    return true;
}

void FloatingPanelController::outsidePress()
{
    if (!panelOnScreen()) {
        return;
    }
    // No position comes with the press, so the cursor is read now, one turn of the event loop
    // later.
    if (!contains(frame_, screens_.cursorLocation())) {
        dismiss();
    }
}

// Moves a frame onto a screen and shrinks it if needed. With a visible frame of 1920 by 1040 from
// 0, 0, a 400 by 300 panel at 1800, 900 goes to 1520, 740.
std::optional<QRectF> FloatingPanelController::clampedFrame(const QRectF& f, const QList<ScreenInfo>& screens)
{
    if (screens.isEmpty()) {
        return std::nullopt;
    }
    // The panel belongs to the screen that holds its centre, even if most of its corners lie on
    // others.
    const QPointF centre(f.x() + f.width() * 0.5, f.y() + f.height() * 0.5);
    const ScreenInfo* target = nullptr;
    for (const ScreenInfo& s : screens) {
        if (contains(s.frame, centre)) {
            target = &s;
            break;
        }
    }
    if (!target) {
        // The list is not empty, so the first screen measured beats infinity and `target` is set
        // before it is used below.
        double best = std::numeric_limits<double>::infinity();
        for (const ScreenInfo& s : screens) {
            const QPointF c(s.frame.x() + s.frame.width() * 0.5, s.frame.y() + s.frame.height() * 0.5);
            const double d = std::hypot(c.x() - centre.x(), c.y() - centre.y());
            if (d < best) { // strictly nearer: the earlier screen wins a tie
                best = d;
                target = &s;
            }
        }
    }
    const QRectF& v = target->visibleFrame;
    // Leaves 16 points of room but does not go below 120 by 80 for the limit, and never makes the
    // frame larger than it was.
    const double width = std::min(std::max(v.width() - 16, 120.0), f.width());
    const double height = std::min(std::max(v.height() - 16, 80.0), f.height());
    // If the panel is wider than the visible frame, the left edge wins: 120 wide in a frame of 100
    // starts at the frame's own x. The top edge wins likewise below.
    const double x = std::min(std::max(v.x(), v.x() + v.width() - width), std::max(f.x(), v.x()));
    const double y = std::min(std::max(v.y(), v.y() + v.height() - height), std::max(f.y(), v.y()));
    return QRectF(x, y, width, height);
}

void FloatingPanelController::clampPanelToConnectedScreensIfVisible()
{
    if (!panelOnScreen()) {
        return;
    }
    const auto clamped = clampedFrame(frame_, screens_.screens());
    // A frame that already fits is left alone, so the window is not moved or resized for nothing.
    if (clamped && *clamped != frame_) {
        place(*clamped);
    }
}

} // namespace qm
