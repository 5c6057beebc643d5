#include "platform/fake/FakeDesktopLauncher.hpp"

namespace qm {

std::optional<LaunchError> FakeDesktopLauncher::takeFailure() { return std::exchange(nextError_, std::nullopt); }

std::optional<LaunchError> FakeDesktopLauncher::openURL(const QUrl& url)
{
    if (auto error = takeFailure()) {
        return error;
    }
    urls_ << url;
    return std::nullopt;
}

std::optional<LaunchError> FakeDesktopLauncher::openFile(const QString& path)
{
    if (auto error = takeFailure()) {
        return error;
    }
    files_ << path;
    return std::nullopt;
}

std::optional<LaunchError> FakeDesktopLauncher::launchApplication(const QString& desktopEntryID)
{
    if (!installed_.contains(desktopEntryID)) {
        return LaunchError{LaunchError::Kind::notFound, QStringLiteral("Not installed: %1").arg(desktopEntryID)};
    }
    if (auto error = takeFailure()) {
        return error;
    }
    launched_ << desktopEntryID;
    return std::nullopt;
}

std::optional<QString> FakeDesktopLauncher::applicationPath(const QString& desktopEntryID) const
{
    if (auto it = installed_.constFind(desktopEntryID); it != installed_.constEnd()) {
        return *it;
    }
    return std::nullopt;
}

} // namespace qm
