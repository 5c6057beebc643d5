/*
 * Plays the desktop's part in opening and launching, keeping lists instead of starting anything. A
 * start first resolves what it was asked for, then takes any queued failure, then looks for a
 * running match to activate, and otherwise records a launch. Because resolving comes first, an
 * entry that can't be resolved returns its own error and leaves the queued failure for a later
 * call.
 */
#include "platform/fake/FakeDesktopLauncher.hpp"

#include "platform/ProcessExecutable.hpp"

#include <QFileInfo>

namespace qm {

std::optional<LaunchError> FakeDesktopLauncher::takeFailure() { return std::exchange(nextError_, std::nullopt); }

std::optional<LaunchError> FakeDesktopLauncher::openURL(const QUrl& url)
{
    if (auto error = takeFailure())
        return error;
    urls_ << url;
    return std::nullopt;
}

std::optional<LaunchError> FakeDesktopLauncher::openFile(const QString& path)
{
    // A runnable file takes the launch path and is not added to files_. The queued failure is not
    // taken before this branch, so it is still there for the launch.
    if (const QString absolute = QFileInfo(path).absoluteFilePath(); !runnableProgram(absolute).isEmpty())
        return launchApplication(absolute);
    if (auto error = takeFailure())
        return error;
    files_ << path;
    return std::nullopt;
}

void FakeDesktopLauncher::showInFolder(const QString& path, ShowInFolderDone done)
{
    auto error = takeFailure();
    if (!error)
        shownInFolder_ << path;
    // The callback runs inside this call, on failure as well as success; the error is moved only
    // after the check above has read it.
    done(std::move(error));
}

LaunchOutcome FakeDesktopLauncher::started(const QString& entry)
{
    launched_ << entry;
    // Processes are handed out in the order added: with two queued, the third start gets a null
    // process.
    return {std::nullopt, processes_.isEmpty() ? nullptr : processes_.takeFirst()};
}

LaunchOutcome FakeDesktopLauncher::startCommand(const ProgramCommand& command)
{
    const auto found = launchableProgram(command.program);
    if (const auto* error = std::get_if<LaunchError>(&found))
        return {*error};
    if (auto error = takeFailure())
        return {std::move(error)};
    const QString text = command.text();
    for (const RunningApplication& app : std::as_const(running_)) {
        // Both program and arguments must match, so the same program running with other arguments
        // counts as a new start.
        if (app.program == command.program && app.arguments == command.arguments) {
            activated_ << text;
            return {};
        }
    }
    commands_ << command;
    return started(text);
}

LaunchOutcome FakeDesktopLauncher::startApplication(const QString& entry)
{
    QString id = entry;
    QString program;
    // An entry installed by hand skips both lookups and is matched by its own text as the id, even
    // when it looks like a program path.
    if (!installed_.contains(entry) && namesProgram(entry)) {
        const auto found = launchableProgram(entry);
        if (const auto* error = std::get_if<LaunchError>(&found))
            return {*error};
        program = std::get<QString>(found);
    } else if (!installed_.contains(entry)) {
        const auto found = launchableEntry(entry);
        if (const auto* error = std::get_if<LaunchError>(&found))
            return {*error};
        id = std::get<DesktopEntry>(found).id;
    }
    if (auto error = takeFailure())
        return {std::move(error)};
    for (const RunningApplication& app : std::as_const(running_)) {
        // An empty program means the entry was resolved as an application, so ids are compared;
        // otherwise the program path decides.
        if (program.isEmpty() ? app.applicationID == id : app.program == program) {
            activated_ << entry;
            return {};
        }
    }
    // Applications launch without a process, so the queued ones remain for programs and commands.
    if (program.isEmpty()) {
        launched_ << entry;
        return {};
    }
    return started(entry);
}

} // namespace qm
