#pragma once

#include "platform/DesktopLauncher.hpp"
#include "platform/WindowServer.hpp"

#include <QFileSystemWatcher>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace qm {

// URLs, files and desktop entries opened through GIO (the MIME associations of
// mimeapps.list, Exec expanded into an argument vector, never a shell), programs
// without an entry spawned as they are; running
// applications from the window server's client list, named by their desktop entries.
// Keeps the index of installed applications current by watching the application
// folders, and re-reads it off the main thread. Files are shown in their folder by the
// file manager over D-Bus.
class X11DesktopLauncher final : public DesktopLauncher {
    Q_OBJECT
public:
    // `windows` may be absent: then nothing counts as running.
    explicit X11DesktopLauncher(std::shared_ptr<DesktopEntryIndex> applications = std::make_shared<DesktopEntryIndex>(),
                                WindowServer* windows = nullptr, QObject* parent = nullptr);

    std::optional<LaunchError> openURL(const QUrl& url) override;
    std::optional<LaunchError> openFile(const QString& path) override;
    LaunchOutcome startApplication(const QString& entry) override;
    LaunchOutcome startCommand(const ProgramCommand& command) override;
    // The freedesktop file manager interface (FileManager1.ShowItems) on the session bus;
    // without an answer, the folder through GIO.
    void showInFolder(const QString& path, ShowInFolderDone done) override;
    QList<RunningApplication> runningApplications() const override;
    std::optional<WindowID> programWindow(const QString& program) const override;
    std::optional<WindowID> commandWindow(const ProgramCommand& command) const override;
    std::optional<RunningApplication> frontmostApplication() const override;

    // A client window of the application's running process, topmost first.
    std::optional<WindowID> runningWindow(const DesktopEntry& entry) const;

private:
    // Brings the window `running` finds to the front, else starts the command.
    LaunchOutcome startOrActivate(const ProgramCommand& command, const std::optional<WindowID>& running);
    // The topmost client window of another process, of a role an application owns, that
    // `belongs` accepts.
    std::optional<WindowID> firstWindow(
        const std::function<bool(std::uint32_t, const WindowDescription&)>& belongs) const;
    RunningApplication describeWindow(std::uint32_t window) const;
    void watchFolders();

    QPointer<WindowServer> windows_;
    QFileSystemWatcher watcher_;
    // Package installs write many files at once: one re-read after they settle.
    QTimer refreshTimer_;
};

} // namespace qm
