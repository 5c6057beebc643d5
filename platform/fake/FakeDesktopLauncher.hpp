#pragma once

#include "platform/DesktopLauncher.hpp"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace qm {

// Records what it is asked to open. Applications are those of its index (the XDG folders
// the test points at), those installed by hand, and program files; running ones (by id,
// a program by its `program`) it activates.
class FakeDesktopLauncher final : public DesktopLauncher {
    Q_OBJECT
public:
    using DesktopLauncher::DesktopLauncher;

    std::optional<LaunchError> openURL(const QUrl& url) override;
    std::optional<LaunchError> openFile(const QString& path) override;
    LaunchOutcome startApplication(const QString& entry) override;
    LaunchOutcome startCommand(const ProgramCommand& command) override;
    // Answers at once.
    void showInFolder(const QString& path, ShowInFolderDone done) override;
    QList<RunningApplication> runningApplications() const override { return running_; }
    std::optional<WindowID> programWindow(const QString& program) const override
    {
        const auto it = programWindows_.constFind(program);
        return it != programWindows_.constEnd() ? std::optional(*it) : std::nullopt;
    }
    std::optional<WindowID> commandWindow(const ProgramCommand& command) const override
    {
        return programWindow(command.text());
    }
    std::optional<RunningApplication> frontmostApplication() const override { return frontmost_; }

    // An application the fake knows as installed, by the id or path it is launched with.
    void install(const QString& entry) { installed_.insert(entry); }
    void setRunning(QList<RunningApplication> apps) { running_ = std::move(apps); }
    // The window programWindow() finds for a program, commandWindow() for a command's text.
    void setProgramWindow(const QString& program, WindowID window) { programWindows_.insert(program, window); }
    // What the next start of a program or command hands back as its process (after those
    // added before); with none, the start hands back none.
    void addStartedProcess(std::shared_ptr<const StartedProcess> process) { processes_.append(std::move(process)); }
    void setFrontmost(std::optional<RunningApplication> app) { frontmost_ = std::move(app); }
    // The next open, show or launch fails with this error.
    void failNext(LaunchError error) { nextError_ = std::move(error); }

    const QList<QUrl>& openedURLs() const { return urls_; }
    const QStringList& openedFiles() const { return files_; }
    const QStringList& shownInFolder() const { return shownInFolder_; }
    // Started (not running before), as asked for; a command by its text.
    const QStringList& launchedApplications() const { return launched_; }
    // The commands started, in full.
    const QList<ProgramCommand>& startedCommands() const { return commands_; }
    // Running already, brought to the front.
    const QStringList& activatedApplications() const { return activated_; }

private:
    std::optional<LaunchError> takeFailure();
    LaunchOutcome started(const QString& entry);

    QSet<QString> installed_;
    QList<RunningApplication> running_;
    QHash<QString, WindowID> programWindows_;
    std::optional<RunningApplication> frontmost_;
    std::optional<LaunchError> nextError_;
    QList<std::shared_ptr<const StartedProcess>> processes_;
    QList<ProgramCommand> commands_;
    QList<QUrl> urls_;
    QStringList files_;
    QStringList shownInFolder_;
    QStringList launched_;
    QStringList activated_;
};

} // namespace qm
