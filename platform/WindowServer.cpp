#include "platform/WindowServer.hpp"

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
