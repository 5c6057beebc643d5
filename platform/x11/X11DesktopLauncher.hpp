#pragma once

#include "platform/DesktopEntry.hpp"
#include "platform/DesktopLauncher.hpp"

#include <QDateTime>
#include <QList>

namespace qm {

// URLs and files through QDesktopServices, applications from their desktop entries
// (started detached, never through a shell), running applications from the window
// manager's client list.
class X11DesktopLauncher final : public DesktopLauncher {
    Q_OBJECT
public:
    explicit X11DesktopLauncher(QObject* parent = nullptr);

    std::optional<LaunchError> openURL(const QUrl& url) override;
    std::optional<LaunchError> openFile(const QString& path) override;
    std::optional<LaunchError> launchApplication(const QString& desktopEntryID) override;
    std::optional<QString> applicationPath(const QString& desktopEntryID) const override;
    QList<RunningApplication> runningApplications() const override;
    std::optional<RunningApplication> frontmostApplication() const override;

private:
    RunningApplication describeWindow(std::uint32_t window) const;
    // Installed applications, re-read when an applications folder changes.
    const QList<DesktopEntry>& installedApplications() const;

    mutable QList<DesktopEntry> installed_;
    mutable QList<QDateTime> installedStamps_;
};

} // namespace qm
