#pragma once

#include "platform/PanelWindowing.hpp"
#include "platform/x11/X11FocusArrival.hpp"
#include "platform/x11/X11Connection.hpp"
#include "platform/x11/X11KeyboardThaw.hpp"
#include "platform/x11/X11RawEventConnection.hpp"

#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <memory>
#include <optional>

class QSocketNotifier;

namespace qm {

class X11PlacementWatch;

// Keyboard grabs on Qt's connection; mouse presses anywhere seen as XInput2 raw
// events on a second connection of our own, so that nothing is taken from the
// application that is clicked.
class X11PanelWindowing final : public PanelWindowing {
    Q_OBJECT
public:
    // Keys are held back for keyHoldLimit at most, and so long a busy main thread waits
    // before the keyboard is let go without it.
    explicit X11PanelWindowing(QObject* parent = nullptr,
                               std::chrono::milliseconds keyHoldLimit = defaultKeyHoldLimit);
    ~X11PanelWindowing() override;

    bool isCompositing() const override;
    bool grabKeyboard(QWidget* window) override;
    void releaseKeyboard(QWidget* window) override;
    QWidget* keyboardGrabWindow() const override { return grabWindow_; }
    bool hasInputFocus(QWidget* window) const override;
    bool grabPointer(QWidget* window) override;
    void releasePointer(QWidget* window) override;
    void prepareWatching() override { (void)openPressConnection(); }
    void readPendingPointerPresses() override;
    void showOnAllDesktops(QWidget* window) override;
    void keepOutOfTaskbar(QWidget* window) override;
    void watchPlacement(QWidget* window, std::function<void(QRect)> placed) override;
    void flushRequests() override;
    void syncRequests() override;
    // The core keyboard state of the server (QueryPointer's mask).
    Qt::KeyboardModifiers heldModifiers() const override;

protected:
    void setWatchingPointerPresses(bool watching) override;
    bool startHoldingKeys() override;
    void letHeldKeysGo() override;

private:
    // Adds each state to the window's _NET_WM_STATE that it lacks. Qt keeps what it finds
    // there when it maps the window, and the window manager reads it then.
    void addStatesBeforeMapping(QWidget* window, std::initializer_list<const char*> names);
    // An active keyboard grab of ours on `window`; with `holding`, the keyboard is frozen
    // (keys wait in the server, in order) until a grab without it or an ungrab.
    bool grabKeyboardOn(xcb_window_t window, bool holding);
    void ungrabKeyboard();
    bool openPressConnection();
    void readPressEvents();

    std::optional<x11::Connection> connection_;
    QPointer<QWidget> grabWindow_;
    QPointer<QWidget> pointerGrabWindow_;
    std::unique_ptr<X11RawEventConnection> presses_;
    bool watching_ = false;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<X11PlacementWatch> placements_;
    // Lets the keyboard go when the main thread does not, in time.
    std::unique_ptr<X11KeyboardThaw> thaw_;
    // Tells when the server gives a window of ours the focus.
    std::unique_ptr<X11FocusArrival> focusArrival_;
};

} // namespace qm
