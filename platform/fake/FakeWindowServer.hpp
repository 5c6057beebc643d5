#pragma once

#include "platform/WindowServer.hpp"

#include <QHash>
#include <QMargins>
#include <QStringList>
#include <map>
#include <vector>

namespace qm {

// Windows and processes a test lays out. Requests change the fake's windows the way a
// window manager would and are logged in order; any request kind can be made to fail.
class FakeWindowServer final : public WindowServer {
    Q_OBJECT
public:
    struct Window {
        WindowDescription description;
        QRect frame; // outer frame, X11 coordinates
        QImage icon;
    };
    enum class Request : std::uint8_t {
        restoreMinimized,
        leaveMaximized,
        size,
        position,
        activate,
        close,
        minimize
    };
    struct LoggedRequest {
        Request kind;
        WindowID window;
        QRect value; // the size (at the origin) or the position (empty size)
        bool accepted;
        bool operator==(const LoggedRequest&) const = default;
    };

    using WindowServer::WindowServer;

    std::optional<WindowID> activeWindow() const override { return active_; }
    QList<WindowID> clientWindows() const override;
    QList<WindowID> clientWindowsFrontToBack() const override;
    std::optional<WindowDescription> describe(WindowID window) const override;
    std::optional<QRect> outerFrame(WindowID window) const override;
    // The frame less the decorations set for the window (none unless set).
    std::optional<QRect> clientArea(WindowID window) const override;
    QImage icon(WindowID window, int edge) const override;
    QList<WindowSnapshot> snapshots(const QList<WindowID>& windows) const override;
    // The topmost shown window whose frame holds the pointer.
    std::optional<WindowID> windowUnderPointer() const override;
    std::optional<std::uint32_t> currentDesktop() const override { return currentDesktop_; }
    std::optional<std::uint64_t> processStartTime(qint64 pid) const override;
    qint64 ownProcessID() const override { return ownPid_; }
    QString ownApplicationID() const override { return ownApplicationID_; }

    bool restoreMinimized(WindowID window) override;
    bool leaveMaximizedAndFullScreen(WindowID window) override;
    bool setOuterSize(WindowID window, QSize size) override;
    bool setOuterPosition(WindowID window, QPoint topLeft) override;
    // Raises the window, un-minimises it and makes it active.
    bool activate(WindowID window) override;
    // The window goes away, as a well-behaved application's would.
    bool close(WindowID window) override;
    bool minimize(WindowID window) override;
    bool switchToDesktop(std::uint32_t desktop) override
    {
        currentDesktop_ = desktop;
        return true;
    }

    // --- set-up
    // Adds a window on top of the stack (and last in the list order).
    void addWindow(WindowDescription description, QRect frame);
    void removeWindow(WindowID window);
    // Moves a window to the top of the stack.
    void raise(WindowID window);
    // Changes the active window and tells the observers.
    void setActiveWindow(std::optional<WindowID> window);
    void setProcess(qint64 pid, std::uint64_t startTime) { processes_[pid] = startTime; }
    void endProcess(qint64 pid) { processes_.erase(pid); }
    void setOwnProcess(qint64 pid, QString applicationID);
    void setIcon(WindowID window, QImage icon);
    Window* window(WindowID window);
    // Requests of this kind are refused from now on.
    void refuse(Request kind, bool refused = true);
    // The window manager's decorations around the client (_NET_FRAME_EXTENTS).
    void setFrameExtents(WindowID window, QMargins extents) { extents_[window] = extents; }
    // Reads of the frame fail (a window that stops answering).
    void setFrameUnreadable(WindowID window, bool unreadable) { unreadable_[window] = unreadable; }
    void setCurrentDesktop(std::optional<std::uint32_t> desktop) { currentDesktop_ = desktop; }
    // Where the pointer is (X11 coordinates); nowhere on the screen at first.
    void setPointerPosition(std::optional<QPoint> position) { pointer_ = position; }
    // The window is listed a second time, as a confused window manager might list it.
    void repeatInStacking(WindowID window) { repeated_.push_back(window); }
    // Windows close only when the application agrees; off, close requests are taken but
    // the window stays (an application asking to save first).
    void setClosesOnRequest(bool closes) { closesOnRequest_ = closes; }

    const std::vector<LoggedRequest>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    int describeCalls() const { return describeCalls_; }
    int snapshotCalls() const { return snapshotCalls_; }
    // Windows asked for in snapshots, and windows whose icon was read, all calls together.
    int snapshotWindows() const { return snapshotWindows_; }
    int iconReads() const { return iconReads_; }

private:
    bool log(Request kind, WindowID window, QRect value);

    std::map<WindowID, Window> windows_;
    std::vector<WindowID> listOrder_;
    std::vector<WindowID> stackBottomToTop_;
    std::optional<WindowID> active_;
    std::map<qint64, std::uint64_t> processes_;
    qint64 ownPid_ = 1;
    QString ownApplicationID_ = QStringLiteral("Quillmoor");
    std::map<Request, bool> refused_;
    std::map<WindowID, bool> unreadable_;
    std::map<WindowID, QMargins> extents_;
    std::vector<LoggedRequest> requests_;
    std::optional<std::uint32_t> currentDesktop_ = 0;
    std::vector<WindowID> repeated_;
    std::optional<QPoint> pointer_;
    bool closesOnRequest_ = true;
    mutable int describeCalls_ = 0;
    mutable int snapshotCalls_ = 0;
    mutable int snapshotWindows_ = 0;
    mutable int iconReads_ = 0;
};

} // namespace qm
