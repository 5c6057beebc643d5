#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>

namespace qm {

// An X window id (a client's own top-level window, not the window manager's frame).
using WindowID = std::uint64_t;

// A process as it was when we met it. A pid the kernel hands out again belongs to a
// process with another start time, so a remembered identity never matches a stranger.
struct ProcessIdentity {
    qint64 pid = 0;
    std::uint64_t startTime = 0; // clock ticks after boot (/proc/<pid>/stat, field 22)
    bool operator==(const ProcessIdentity&) const = default;
};

// What kind of top-level window it is, from _NET_WM_WINDOW_TYPE (a window without a
// type is a dialog when it is transient for another, else a normal window).
enum class WindowRole : std::uint8_t {
    standard, // _NET_WM_WINDOW_TYPE_NORMAL
    dialog,   // _NET_WM_WINDOW_TYPE_DIALOG
    floating, // _NET_WM_WINDOW_TYPE_UTILITY: palettes and tool boxes
    other,    // docks, desktops, menus, splash screens, notifications...
};

struct WindowDescription {
    WindowID id = 0;
    // _NET_WM_PID; 0 when the window does not say or belongs to another machine.
    qint64 pid = 0;
    QString wmInstance; // WM_CLASS
    QString wmClass;
    QString title;
    WindowRole role = WindowRole::other;
    // The window manager allows resizing (_NET_WM_ALLOWED_ACTIONS), else the size
    // hints do not pin the size.
    bool resizable = false;
    bool minimized = false;  // _NET_WM_STATE_HIDDEN
    bool maximized = false;  // either of the two maximised states
    bool fullScreen = false; // _NET_WM_STATE_FULLSCREEN
    // _NET_WM_DESKTOP (allDesktops for a window shown on every desktop); nullopt when unset.
    std::optional<std::uint32_t> desktop;
    bool sticky = false;      // _NET_WM_STATE_STICKY
    bool skipTaskbar = false; // _NET_WM_STATE_SKIP_TASKBAR
    // _NET_WM_WINDOW_OPACITY from 0 to 1; nullopt when the window sets none (opaque).
    std::optional<double> opacity;
    bool operator==(const WindowDescription&) const = default;

    static constexpr std::uint32_t allDesktops = 0xFFFFFFFF;
    // On `current` (nullopt: the window manager has no desktops) or on every desktop.
    bool isOnDesktop(std::optional<std::uint32_t> current) const;
    // A window a taskbar lists: a normal window or a dialog not kept off the taskbar
    // (panels, docks, the desktop, menus and palettes are not).
    bool isTaskbarWindow() const;
};

// A window's description and outer frame, read together.
struct WindowSnapshot {
    WindowDescription description;
    QRect frame;
    bool operator==(const WindowSnapshot&) const = default;
};

// Other applications' top-level windows as the window manager sees them: which is
// active, what they are, where their frames are, and moving and resizing them.
// Rectangles are in X11 root coordinates (origin top-left, y down); an outer frame
// includes the window manager's decorations (_NET_FRAME_EXTENTS). Main thread only.
class WindowServer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // _NET_ACTIVE_WINDOW; nullopt when nothing is active.
    virtual std::optional<WindowID> activeWindow() const = 0;
    // Managed windows in the window manager's list order (oldest first).
    virtual QList<WindowID> clientWindows() const = 0;
    // Managed windows, topmost first.
    virtual QList<WindowID> clientWindowsFrontToBack() const = 0;
    // nullopt when the window is gone.
    virtual std::optional<WindowDescription> describe(WindowID window) const = 0;
    // The frame with its decorations; nullopt when the window is gone.
    virtual std::optional<QRect> outerFrame(WindowID window) const = 0;
    // The client window alone, without the decorations; nullopt when the window is gone.
    virtual std::optional<QRect> clientArea(WindowID window) const = 0;
    // The window's icon (_NET_WM_ICON) nearest to `edge` pixels; null when it has none.
    virtual QImage icon(WindowID window, int edge) const = 0;
    // The icons of many windows, in their order; one round of requests where the backend can.
    virtual QList<QImage> icons(const QList<WindowID>& windows, int edge) const;
    // Every window still there, in the order asked, read in one round of requests.
    virtual QList<WindowSnapshot> snapshots(const QList<WindowID>& windows) const = 0;
    // The managed window the user sees under the pointer (the topmost there; a window
    // manager's frame stands for the window in it); nullopt over the desktop or over a
    // window no window manager keeps (a menu, one of our panels).
    virtual std::optional<WindowID> windowUnderPointer() const = 0;
    // _NET_CURRENT_DESKTOP; nullopt when the window manager keeps no desktops.
    virtual std::optional<std::uint32_t> currentDesktop() const = 0;

    // nullopt when no such process runs.
    virtual std::optional<std::uint64_t> processStartTime(qint64 pid) const = 0;
    virtual qint64 ownProcessID() const = 0;
    // The WM_CLASS class our own windows carry (another copy of this program has it too).
    virtual QString ownApplicationID() const = 0;

    // Requests; true when the window manager (or the X server) took the request.
    // Un-minimises (a map request, as ICCCM has a client leave the iconic state).
    virtual bool restoreMinimized(WindowID window) = 0;
    // Leaves both maximised states and full screen.
    virtual bool leaveMaximizedAndFullScreen(WindowID window) = 0;
    // Outer size with the top-left corner of the frame kept in place.
    virtual bool setOuterSize(WindowID window, QSize size) = 0;
    // Moves the frame's top-left corner to `topLeft`.
    virtual bool setOuterPosition(WindowID window, QPoint topLeft) = 0;
    // Asks the window manager, as a pager does, to make exactly this window active
    // (raised, un-minimised and focused: _NET_ACTIVE_WINDOW).
    virtual bool activate(WindowID window) = 0;
    // Asks this window to close as its own close button would (_NET_CLOSE_WINDOW).
    virtual bool close(WindowID window) = 0;
    // Minimises this window (ICCCM WM_CHANGE_STATE to the iconic state).
    virtual bool minimize(WindowID window) = 0;
    // Shows another virtual desktop, as a pager does (_NET_CURRENT_DESKTOP).
    virtual bool switchToDesktop(std::uint32_t desktop) = 0;

    // Both hold only while this process exists and its start time is the remembered one.
    bool isRunning(const ProcessIdentity& process) const;
    // The identity of the process running now under `pid`.
    std::optional<ProcessIdentity> identify(qint64 pid) const;

    // During a burst of changes, observers hear of them at most this often.
    static constexpr int activeWindowNoticeIntervalMs = 100;

signals:
    // _NET_ACTIVE_WINDOW changed: told on the next turn of the event loop after a quiet
    // spell, then at most once an interval while changes keep coming, the last always.
    // Observers read the active window as it is when they hear of it.
    void activeWindowChanged();

protected:
    // For each change the backend sees. A thousand windows opening or closing make a
    // thousand changes, and every observer queries the server when it hears of one.
    void noteActiveWindowChange();

private:
    bool activeWindowNoticePending_ = false;
    QElapsedTimer lastActiveWindowNotice_;
};

} // namespace qm
