/*
 * Holds the window logic that needs no particular backend, built on the virtual calls a backend
 * supplies. Process identities pair a pid with its start time, and bursts of active-window changes
 * are merged into single signals through a pending flag and a timer.
 */
#include "platform/WindowServer.hpp"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <utility>

namespace qm {

bool WindowDescription::isOnDesktop(std::optional<std::uint32_t> current) const
{
    // An unknown desktop on either side counts as visible.
    if (sticky || !current || !desktop) {
        return true;
    }
    return *desktop == allDesktops || *desktop == *current;
}

bool WindowDescription::isTaskbarWindow() const
{
    return (role == WindowRole::standard || role == WindowRole::dialog) && !skipTaskbar;
}

QList<QImage> WindowServer::icons(const QList<WindowID>& windows, int edge) const
{
    QList<QImage> images;
    images.reserve(windows.size());
    for (WindowID window : windows) {
        // A window without an icon still adds a null image, so results line up with the windows
        // asked for.
        images << icon(window, edge);
    }
    return images;
}

void WindowServer::noteActiveWindowChange()
{
    // Sets the flag and tests its old value in one step; a change during the wait needs no notice
    // of its own, as the pending one comes after it.
    if (std::exchange(activeWindowNoticePending_, true)) {
        return;
    }
    // Never at once: the observers run after every event read with this one has been handled.
    const qint64 wait = lastActiveWindowNotice_.isValid()
        ? std::max<qint64>(0, activeWindowNoticeIntervalMs - lastActiveWindowNotice_.elapsed())
        : 0;
    // A notice sent 30 ms ago means a wait of 70 ms; one sent 250 ms ago means 0, which still goes
    // through the event loop.
    QTimer::singleShot(std::chrono::milliseconds(wait), this, [this] {
        // Cleared before the signal, so that a change noted by an observer schedules a new notice
        // instead of being lost.
        activeWindowNoticePending_ = false;
        lastActiveWindowNotice_.start();
        emit activeWindowChanged();
    });
}

bool WindowServer::isRunning(const ProcessIdentity& process) const
{
    if (process.pid <= 0) {
        return false;
    }
    const auto startTime = processStartTime(process.pid);
    return startTime && *startTime == process.startTime;
}

std::optional<ProcessIdentity> WindowServer::identify(qint64 pid) const
{
    if (pid <= 0) {
        return std::nullopt;
    }
    const auto startTime = processStartTime(pid);
    if (!startTime) {
        return std::nullopt;
    }
    return ProcessIdentity{pid, *startTime};
}

} // namespace qm
