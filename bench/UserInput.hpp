#pragma once

// What a user does on the test desktop, through the X server as a user's keyboard and mouse
// do it (XTest on a connection of its own), and waiting for what the user then sees: a
// window of ours mapped and exposed, a widget painted.

#include "bench/DesktopBench.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QPoint>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace qm::bench {

class UserInput {
public:
    UserInput() : display_(XOpenDisplay(nullptr)) { }
    ~UserInput()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    UserInput(const UserInput&) = delete;
    UserInput& operator=(const UserInput&) = delete;

    bool isOpen() const { return display_ != nullptr; }

    // A key pressed and let go in the window that has the keyboard.
    void type(KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }
    // The pointer moved to `global` (screen coordinates) and the left button clicked there.
    void click(QPoint global)
    {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), global.x(), global.y(), CurrentTime);
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
        XFlush(display_);
    }
    void click(const QWidget& widget) { click(widget.mapToGlobal(widget.rect().center())); }

    // A user's pace between two actions: what the last one set going (layouts settling
    // in turn) is done, and the next click is not taken as the second of a double click.
    static void pause()
    {
        QElapsedTimer paused;
        paused.start();
        runEventsUntil([&] { return paused.elapsed() > QApplication::doubleClickInterval(); });
    }

private:
    Display* display_;
};

// Counts the paints of a widget from its making on.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& widget) { widget.installEventFilter(this); }
    int paints() const { return paints_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        paints_ += event->type() == QEvent::Paint ? 1 : 0;
        return QObject::eventFilter(watched, event);
    }

private:
    int paints_ = 0;
};

// Until `window` is on screen and exposed, then painted whole; false after `timeoutMs`.
inline bool waitUntilShown(QWidget& window, int timeoutMs = 60000)
{
    const bool shown = runEventsUntil(
        [&] { return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed(); }, timeoutMs);
    if (shown)
        window.repaint();
    return shown;
}

} // namespace qm::bench
