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
    done(std::move(error));
}

std::optional<LaunchError> FakeDesktopLauncher::launchApplication(const QString& entry)
{
    QString id = entry;
    QString program;
    if (!installed_.contains(entry) && namesProgram(entry)) {
        const auto found = launchableProgram(entry);
        if (const auto* error = std::get_if<LaunchError>(&found))
            return *error;
        program = std::get<QString>(found);
    } else if (!installed_.contains(entry)) {
        const auto found = launchableEntry(entry);
        if (const auto* error = std::get_if<LaunchError>(&found))
            return *error;
        id = std::get<DesktopEntry>(found).id;
    }
    if (auto error = takeFailure())
        return error;
    for (const RunningApplication& app : std::as_const(running_)) {
        if (program.isEmpty() ? app.applicationID == id : app.program == program) {
            activated_ << entry;
            return std::nullopt;
        }
    }
    launched_ << entry;
    return std::nullopt;
}

} // namespace qm
