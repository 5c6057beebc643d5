#include "platform/DesktopLauncher.hpp"

#include <QDir>

namespace qm {

std::variant<DesktopEntry, LaunchError> DesktopLauncher::launchableEntry(const QString& entry) const
{
    std::optional<DesktopEntry> found;
    if (QDir::isAbsolutePath(entry)) {
        if (!entry.endsWith(QLatin1String(".desktop")))
            return LaunchError{LaunchError::Kind::notLaunchable,
                               QStringLiteral("Only desktop entries are started, not %1.").arg(entry)};
        found = DesktopEntry::read(entry, applications_->idOfFile(entry));
    } else if (DesktopEntryIndex::isAcceptableName(entry)) {
        found = applications_->entry(entry);
    }
    if (!found)
        return LaunchError{LaunchError::Kind::notFound,
                           QStringLiteral("No application \"%1\" is installed.").arg(entry)};
    if (!found->isLaunchableApplication() || (!found->commandLine() && !found->dbusActivatable))
        return LaunchError{LaunchError::Kind::notLaunchable, QStringLiteral("\"%1\" cannot be started.").arg(entry)};
    return *found;
}

} // namespace qm
