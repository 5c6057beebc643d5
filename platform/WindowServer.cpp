#include "platform/WindowServer.hpp"

#include <utility>

namespace qm {

bool WindowDescription::isOnDesktop(std::optional<std::uint32_t> current) const
{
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
        images << icon(window, edge);
    }
    return images;
}

void WindowServer::noteActiveWindowChange()
{
    if (std::exchange(activeWindowNoticePending_, true)) {
        return;
    }
    // Queued: the observers run after every event read with this one has been handled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            activeWindowNoticePending_ = false;
            emit activeWindowChanged();
        },
        Qt::QueuedConnection);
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
