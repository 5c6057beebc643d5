#pragma once

#include <QGuiApplication>
#include <QObject>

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

    // The modifier keys held on the keyboard right now, asked of the window system (not
    // the last event seen), so that a key released before a grab took hold is noticed.
    virtual Qt::KeyboardModifiers heldModifiers() const { return QGuiApplication::queryKeyboardModifiers(); }

    // Takes the pointer for this shown top-level window: presses, moves and releases
    // anywhere reach our own windows only (each of ours still gets its own). False when
    // another client holds the pointer.
    virtual bool grabPointer(QWidget* window) = 0;
    // Gives the pointer back if `window` holds it.
    virtual void releasePointer(QWidget* window) = 0;

    // While watching, every left or right mouse press anywhere emits pointerPressed.
    virtual void setWatchingPointerPresses(bool watching) = 0;

    // Sends the window system every request made so far (a move of one of our windows)
    // without waiting for the event loop to get round to it.
    virtual void flushRequests() { }

signals:
    void pointerPressed();
};

} // namespace qm
