#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>

class QWidget;

namespace qm {

// What a floating panel needs from the window system beyond Qt: taking the keyboard
// without taking focus from the user's application, seeing mouse presses anywhere on
// the desktop, and knowing whether translucency is composited.
class PanelWindowing : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True when a compositing manager runs (translucent windows blend).
    virtual bool isCompositing() const = 0;

    // Routes every key press to this shown top-level window while the input focus
    // stays where it is (a grab for another of our windows moves to this one). False
    // when another client holds the keyboard.
    virtual bool grabKeyboard(QWidget* window) = 0;
    // Gives the keyboard back if `window` holds it; a grab of another window stays.
    virtual void releaseKeyboard(QWidget* window) = 0;
    // The window holding the keyboard, or nullptr.
    virtual QWidget* keyboardGrabWindow() const = 0;

    // Holds back the keys typed from now on, in order, for as long as a returned hold
    // lives (a hot key is being handled) or a window of ours is on its way to the keyboard
    // (awaitKeyboard): none reaches any application meanwhile. The next window of ours
    // that takes the keyboard receives them before any later key; when the holds end with
    // none having taken it, they go on where they were going. At most keyHoldLimit().
    class KeyHold {
    public:
        KeyHold(KeyHold&& other) noexcept;
        KeyHold& operator=(KeyHold&&) = delete;
        ~KeyHold();

    private:
        friend class PanelWindowing;
        KeyHold(PanelWindowing* windowing, std::uint64_t round) : windowing_(windowing), round_(round) { }
        QPointer<PanelWindowing> windowing_;
        std::uint64_t round_ = 0;
    };
    [[nodiscard]] KeyHold holdKeys();
    // A window of ours shown to take the keyboard and not yet holding it: keys being held
    // back wait for it while the returned hold lives. Holds nothing back by itself.
    [[nodiscard]] KeyHold awaitKeyboard();
    bool isHoldingKeys() const { return holdingKeys_; }
    // Whether the window system has given `window` (a top-level window of ours) the input
    // focus. Qt may count a window active before the focus reaches it; keys held back for
    // a managed panel are let go only once it has. A backend that cannot ask trusts Qt.
    virtual bool hasInputFocus(QWidget* window) const;
    static constexpr std::chrono::milliseconds defaultKeyHoldLimit{1500};
    std::chrono::milliseconds keyHoldLimit() const { return keyHoldLimit_; }

    // The modifier keys held on the keyboard right now, asked of the window system (not
    // the last event seen), so that a key released before a grab took hold is noticed.
    virtual Qt::KeyboardModifiers heldModifiers() const { return QGuiApplication::queryKeyboardModifiers(); }

    // Takes the pointer for this shown top-level window: presses, moves and releases
    // anywhere reach our own windows only (each of ours still gets its own). False when
    // another client holds the pointer.
    virtual bool grabPointer(QWidget* window) = 0;
    // Gives the pointer back if `window` holds it.
    virtual void releasePointer(QWidget* window) = 0;

    // While a returned watch lives, every left or right mouse press anywhere emits
    // pointerPressed. Nestable: the presses are watched while any watch lives.
    class PointerPressWatch {
    public:
        PointerPressWatch(PointerPressWatch&& other) noexcept;
        PointerPressWatch& operator=(PointerPressWatch&&) = delete;
        ~PointerPressWatch();

    private:
        friend class PanelWindowing;
        explicit PointerPressWatch(PanelWindowing* windowing) : windowing_(windowing) { }
        QPointer<PanelWindowing> windowing_;
    };
    [[nodiscard]] PointerPressWatch watchPointerPresses();
    bool isWatchingPointerPresses() const { return pressWatches_ > 0; }
    // Emits pointerPressed at once for the presses the window system has reported and the
    // event loop has not read yet (a click just before a key).
    virtual void readPendingPointerPresses() { }
    // Makes ready beforehand what the first watch needs, so that the first panel shown
    // does not wait for it.
    virtual void prepareWatching() { }

    // Keeps a managed top-level window on every virtual desktop; call before it is shown.
    virtual void showOnAllDesktops(QWidget* window) = 0;
    // Keeps a managed top-level window out of the taskbar and the pager, as a panel is:
    // called before it is shown, the window says so itself; called once it is shown, the
    // window manager is asked. The window manager forgets it whenever the window is hidden.
    virtual void keepOutOfTaskbar(QWidget* window) = 0;

    // Calls `placed` with the frame of the top-level `window` (Qt's coordinates) each time
    // the window system reports its position and size together, while `window` lives: the
    // window manager's own notice (sent after it moves a window it frames without resizing
    // it: a drag, a move of its own or one we asked for; ICCCM 4.1.5), or any notice while
    // no frame holds the window. A framed window's notice of a resize is left out: it gives
    // no position, which Qt then reads from the server apart from the size and so may pair
    // with the size of another request. A backend without such notices reports nothing.
    virtual void watchPlacement(QWidget* /*window*/, std::function<void(QRect)> /*placed*/) { }

    // Sends the window system every request made so far (a move of one of our windows)
    // without waiting for the event loop to get round to it.
    virtual void flushRequests() { }
    // Waits until the window system has handled every request made so far.
    virtual void syncRequests() { flushRequests(); }

    // Keeps our own windows out of what is read from the screen next: a fade-out counts
    // from its start to its end, and a window taken off the screen for a moment longer,
    // while the windows it uncovered draw themselves again.
    void fadeOutStarted() { ++fadesUnderWay_; }
    void fadeOutEnded() { fadesUnderWay_ = std::max(fadesUnderWay_ - 1, 0); }
    void windowHidden() { sinceLastHidden_.start(); }
    // Calls `then` on a later turn of the event loop once no window of ours is leaving the
    // screen any more (a fade that never ends is waited for a second at most); nothing
    // when `context` is gone by then.
    void whenOwnWindowsGone(QObject* context, std::function<void()> then);

    static constexpr int redrawMs = 120;
    static constexpr int fadeWaitLimitMs = 1000;

signals:
    void pointerPressed();
    // The window system has just given this top-level window of ours the input focus.
    void inputFocusArrived(QWidget* window);

protected:
    // How long keys are held back at most; a backend may take another (a test, the whole
    // patience, so that what it sees never depends on how busy the machine is).
    void setKeyHoldLimit(std::chrono::milliseconds limit) { keyHoldLimit_ = limit; }
    // Starts or stops the backend's watch: on the first watch made and after the last one.
    virtual void setWatchingPointerPresses(bool watching) = 0;
    // The backend's side of a hold: from now on keys wait in the window system; false
    // when it cannot hold them (another client holds the keyboard).
    virtual bool startHoldingKeys() { return true; }
    // The keys held back go on where they were going: to the window of ours holding the
    // keyboard, else to the focused window.
    virtual void letHeldKeysGo() { }
    // A backend calls this once a window of ours has taken the keyboard and, with it,
    // the keys held back: the hold is over.
    void heldKeysTaken();

private:
    void awaitDeparture(QPointer<QObject> context, std::function<void()> then, QDeadlineTimer fadeLimit);

    void endHold(std::uint64_t round);
    void stopHoldingKeys();

    int pressWatches_ = 0;
    // One round of holding keys back, from a hot key to the window that takes them: the
    // holds of this round still alive. A hold of an earlier round ends nothing.
    std::uint64_t holdRound_ = 0;
    int holdsAlive_ = 0;
    bool holdingKeys_ = false;
    std::chrono::milliseconds keyHoldLimit_ = defaultKeyHoldLimit;
    int fadesUnderWay_ = 0;
    QElapsedTimer sinceLastHidden_;
};

} // namespace qm
