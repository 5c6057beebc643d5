#include "platform/fake/FakeDesktopLauncher.hpp"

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
    if (!installed_.contains(entry)) {
        const auto found = launchableEntry(entry);
        if (const auto* error = std::get_if<LaunchError>(&found))
            return *error;
        id = std::get<DesktopEntry>(found).id;
    }
    if (auto error = takeFailure())
        return error;
    for (const RunningApplication& app : std::as_const(running_)) {
        if (app.applicationID == id) {
            activated_ << entry;
            return std::nullopt;
        }
    }
    launched_ << entry;
    return std::nullopt;
}

} // namespace qm
