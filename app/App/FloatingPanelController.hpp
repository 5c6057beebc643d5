#pragma once

#include "app/App/FloatingPanelConfiguration.hpp"
#include "platform/PanelWindowing.hpp"
#include "platform/Screens.hpp"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QPropertyAnimation;
class QWidget;

namespace qm {

class QuillmoorFloatingPanel;

// One borderless floating panel, created on the first show and reused: places it on a
// screen (bottom-left coordinates), fades it in and out, takes the keyboard without taking
// the focus when it is to be key, and dismisses it on Escape or on a press elsewhere
// when configured. Main thread only.
class FloatingPanelController final : public QObject {
    Q_OBJECT
public:
    // `screens` and `windowing` must outlive the controller.
    FloatingPanelController(FloatingPanelConfiguration configuration, Screens& screens, PanelWindowing& windowing,
                            QObject* parent = nullptr);
    ~FloatingPanelController() override;

    // The panel's content from now on; replaces (and deletes) the previous content.
    void setContent(std::unique_ptr<QWidget> content);

    // `size` in points; `origin` the top-left corner (none: centred horizontally, its
    // centre at 0.62 of the screen's visible height from the bottom); `screen` none: the
    // screen under the mouse, else the main screen; `withKeyboard` none: the configuration's
    // takesKeyboard.
    void show(QSizeF size, std::optional<QPointF> origin = std::nullopt,
              std::optional<ScreenInfo> screen = std::nullopt, std::optional<bool> withKeyboard = std::nullopt);
    // Centred horizontally on the visible frame, the panel's vertical centre at
    // `verticalRatio` of the visible height measured from the bottom.
    void showCentered(QSizeF size, double verticalRatio, std::optional<ScreenInfo> screen = std::nullopt);
    void dismiss();
    // Makes the panel and its window, hidden, before the first show needs them.
    void prepare(QSizeF size);

    // The panel exists, is on screen and is not fading out.
    bool isVisible() const;

    // Run after each completed dismissal.
    std::function<void()> onDismiss;
    // When set, a close request from the window manager comes here (on the next turn of the
    // event loop) instead of dismissing, so that the owner may keep the panel up.
    std::function<void()> onCloseRequest;
    // Whether a hot key's handler acts on this panel itself (its toggle, say). Any other
    // hot key pressed while the panel holds the keyboard dismisses it before its handler
    // runs; without this, every hot key does.
    std::function<bool(const QString& hotkeyID)> ownsHotkey;
    // Whether its own hot keys, held down, act again at each of the keyboard's repeats (the
    // switcher's stepping); otherwise a held key acts once, as a toggle must.
    bool ownHotkeysRepeat = false;
    // For an owner that makes fresh content at every opening: the content goes once a
    // dismissal is complete (after onDismiss and dismissed), and what it held goes back to
    // the system a moment later, rather than staying until the next opening.
    bool releasesContentWhenDismissed = false;

    const FloatingPanelConfiguration& configuration() const { return configuration_; }
    // Absent until the first show (or prepare), then never replaced.
    QWidget* panel() const;
    // The panel's frame (the last placement).
    QRectF frame() const { return frame_; }
    std::uint64_t animationGeneration() const { return animationGeneration_; }
    bool isDismissing() const { return isDismissing_; }
    bool hasMonitors() const { return monitorsInstalled_; }

    // The top-left corner `show` picks without a point: centred at 0.62 of the visible
    // height from the bottom.
    static QPointF defaultOrigin(const QRectF& visibleFrame, QSizeF size);
    // The origin of `showCentered`.
    static QPointF centeredOrigin(const QRectF& visibleFrame, QSizeF size, double verticalRatio);
    // Where a panel of frame `frame` goes on a new arrangement of `screens`: inside the
    // visible frame of the screen holding its centre (else the nearest one), shrunk to
    // fit with 16 points to spare but never below 120 x 80.
    static std::optional<QRectF> clampedFrame(const QRectF& frame, const QList<ScreenInfo>& screens);

signals:
    // A dismissal begins: from now on the panel is going, though it may still fade out.
    void dismissing();
    void dismissed();
    // The panel now holds the keyboard (at a show, or a moment later after a retry).
    void keyboardTaken();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensurePanel(QSizeF size);
    void place(const QRectF& frame);
    void installMonitors();
    void removeMonitors();
    void takeKeyboard(std::uint64_t generation, int attemptsLeft);
    void outsidePress();
    void clampPanelToConnectedScreensIfVisible();
    void finishDismissal(std::uint64_t generation);
    // What every completed dismissal ends with: the owner told, then the content let go if asked.
    void endDismissal();
    // The window system learns of every fade-out, so that the screen is read without it.
    void setDismissing(bool dismissing);
    bool panelOnScreen() const;
    bool owns(const QString& hotkeyID) const;

    const FloatingPanelConfiguration configuration_;
    Screens& screens_;
    PanelWindowing& windowing_;
    std::unique_ptr<QuillmoorFloatingPanel> panel_;
    std::unique_ptr<QWidget> pendingContent_;
    QPointer<QPropertyAnimation> animation_;
    QRectF frame_;
    std::uint64_t animationGeneration_ = 0;
    bool isDismissing_ = false;
    bool monitorsInstalled_ = false;
    std::optional<PanelWindowing::PointerPressWatch> pressWatch_; // with the monitors
    bool wantsKeyboard_ = false;
    // From a show that takes the keyboard until the panel has it: keys held back since a
    // hot key wait for the panel.
    std::optional<PanelWindowing::KeyHold> keyboardWait_;
};

} // namespace qm
