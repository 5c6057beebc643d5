/*
 * Keeps a small window system in memory: windows by id, a list order, a stacking order and the
 * active window. Queries read this state, and some count their calls. Requests first go through
 * log, which records them and decides on acceptance; only accepted ones change a window. A
 * window's id is added to and removed from the map and both orders together, which lets other
 * methods look up a stacked id without checking.
 */
#include "platform/fake/FakeWindowServer.hpp"

#include <algorithm>

namespace qm {

QList<WindowID> FakeWindowServer::clientWindows() const
{
    return QList<WindowID>(listOrder_.begin(), listOrder_.end());
}

QList<WindowID> FakeWindowServer::clientWindowsFrontToBack() const
{
    // The stack is stored bottom first, so it is read in reverse: stored 1, 2, 3 gives 3, 2, 1.
    QList<WindowID> list(stackBottomToTop_.rbegin(), stackBottomToTop_.rend());
    // Repeated ids come last, behind the whole stack, and are listed even if no such window
    // exists.
    for (WindowID w : repeated_) {
        list << w;
    }
    return list;
}

std::optional<WindowID> FakeWindowServer::windowUnderPointer() const
{
    if (!pointer_) {
        return std::nullopt;
    }
    // Walks from the top down, so the first hit is the window covering the others. Minimized
    // windows keep their place in the stack and must be skipped.
    for (auto it = stackBottomToTop_.rbegin(); it != stackBottomToTop_.rend(); ++it) {
        const Window& w = windows_.at(*it);
        if (!w.description.minimized && w.frame.contains(*pointer_)) {
            return *it;
        }
    }
    return std::nullopt;
}

std::optional<WindowDescription> FakeWindowServer::describe(WindowID window) const
{
    ++describeCalls_;
    const auto it = windows_.find(window);
    if (it == windows_.end()) {
        return std::nullopt;
    }
    return it->second.description;
}

std::optional<QRect> FakeWindowServer::outerFrame(WindowID window) const
{
    const auto it = windows_.find(window);
    if (it == windows_.end()) {
        return std::nullopt;
    }
    // A missing entry means readable; an entry can also hold false after a test turned the failure
    // off again.
    if (const auto u = unreadable_.find(window); u != unreadable_.end() && u->second) {
        return std::nullopt;
    }
    return it->second.frame;
}

std::optional<QRect> FakeWindowServer::clientArea(WindowID window) const
{
    // Going through outerFrame makes an unknown or unreadable window fail here as well.
    const auto frame = outerFrame(window);
    if (!frame) {
        return std::nullopt;
    }
    const auto e = extents_.find(window);
    // A frame of 100 by 80 at the origin with margins left 2, top 20, right 2, bottom 2 gives 96
    // by 58 at (2, 20).
    return e == extents_.end() ? *frame : frame->marginsRemoved(e->second);
}

QImage FakeWindowServer::icon(WindowID window, int edge) const
{
    ++iconReads_;
    const auto it = windows_.find(window);
    if (it == windows_.end() || it->second.icon.isNull()) {
        return {};
    }
    // Scaled to a square of the asked edge, without keeping the aspect ratio.
    return it->second.icon.scaled(edge, edge);
}

QList<WindowSnapshot> FakeWindowServer::snapshots(const QList<WindowID>& windows) const
{
    ++snapshotCalls_;
    // Counts the ids asked for, including those left out of the result.
    snapshotWindows_ += static_cast<int>(windows.size());
    QList<WindowSnapshot> result;
    for (WindowID id : windows) {
        const auto it = windows_.find(id);
        const auto u = unreadable_.find(id);
        // Unknown and unreadable windows are dropped, so the result can be shorter than the
        // request and must be matched by id, not by position.
        if (it != windows_.end() && !(u != unreadable_.end() && u->second)) {
            result << WindowSnapshot{it->second.description, it->second.frame};
        }
    }
    return result;
}

std::optional<std::uint64_t> FakeWindowServer::processStartTime(qint64 pid) const
{
    const auto it = processes_.find(pid);
    if (it == processes_.end()) {
        return std::nullopt;
    }
    return it->second;
}

bool FakeWindowServer::log(Request kind, WindowID window, QRect value)
{
    const auto r = refused_.find(kind);
    // An unknown window is refused whatever the settings. Callers rely on this: after acceptance,
    // indexing the map finds an existing entry and never creates an empty one.
    const bool accepted = windows_.contains(window) && !(r != refused_.end() && r->second);
    // Refused requests are logged too, marked as not accepted.
    requests_.push_back({kind, window, value, accepted});
    return accepted;
}

bool FakeWindowServer::restoreMinimized(WindowID window)
{
    if (!log(Request::restoreMinimized, window, {})) {
        return false;
    }
    windows_[window].description.minimized = false;
    return true;
}

bool FakeWindowServer::leaveMaximizedAndFullScreen(WindowID window)
{
    if (!log(Request::leaveMaximized, window, {})) {
        return false;
    }
    auto& d = windows_[window].description;
    d.maximized = false;
    d.fullScreen = false;
    return true;
}

bool FakeWindowServer::setOuterSize(WindowID window, QSize size)
{
    if (!log(Request::size, window, QRect(QPoint(0, 0), size))) {
        return false;
    }
    windows_[window].frame.setSize(size);
    return true;
}

bool FakeWindowServer::setOuterPosition(WindowID window, QPoint topLeft)
{
    if (!log(Request::position, window, QRect(topLeft, QSize()))) {
        return false;
    }
    windows_[window].frame.moveTopLeft(topLeft);
    return true;
}

bool FakeWindowServer::activate(WindowID window)
{
    if (!log(Request::activate, window, {})) {
        return false;
    }
    windows_[window].description.minimized = false;
    // Stacking and minimized state are settled before setActiveWindow emits, so observers that
    // query from the signal see the finished state.
    raise(window);
    setActiveWindow(window);
    return true;
}

bool FakeWindowServer::close(WindowID window)
{
    if (!log(Request::close, window, {})) {
        return false;
    }
    // When closing is switched off the request still counts as accepted, so true does not prove
    // that the window is gone.
    if (closesOnRequest_) {
        removeWindow(window);
    }
    return true;
}

bool FakeWindowServer::minimize(WindowID window)
{
    if (!log(Request::minimize, window, {})) {
        return false;
    }
    windows_[window].description.minimized = true;
    return true;
}

void FakeWindowServer::addWindow(WindowDescription description, QRect frame)
{
    const WindowID id = description.id;
    // Adding an id again replaces the window: it moves to the end of both orders, loses its icon
    // and is no longer active if it was. The id was copied first because the description is moved
    // from below.
    removeWindow(id);
    windows_[id] = Window{std::move(description), frame, {}};
    listOrder_.push_back(id);
    stackBottomToTop_.push_back(id);
}

void FakeWindowServer::removeWindow(WindowID window)
{
    windows_.erase(window);
    std::erase(listOrder_, window);
    std::erase(stackBottomToTop_, window);
    // Clears the active window without emitting activeWindowChanged.
    if (active_ == window) {
        active_.reset();
    }
}

void FakeWindowServer::raise(WindowID window)
{
    // Pushed back only if it was found, which keeps unknown ids out of the stack.
    if (std::erase(stackBottomToTop_, window) > 0) {
        stackBottomToTop_.push_back(window);
    }
}

void FakeWindowServer::setActiveWindow(std::optional<WindowID> window)
{
    active_ = window;
    // Emitted on each call, even when the active window stays the same.
    emit activeWindowChanged();
}

void FakeWindowServer::setOwnProcess(qint64 pid, QString applicationID)
{
    ownPid_ = pid;
    ownApplicationID_ = std::move(applicationID);
}

void FakeWindowServer::setIcon(WindowID window, QImage icon)
{
    if (auto it = windows_.find(window); it != windows_.end()) {
        it->second.icon = std::move(icon);
    }
}

FakeWindowServer::Window* FakeWindowServer::window(WindowID window)
{
    // The pointer lets a test edit the window in place. Map entries do not move when others come
    // or go, so it holds until this window is removed or added again.
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

void FakeWindowServer::refuse(Request kind, bool refused) { refused_[kind] = refused; }

} // namespace qm
