#include "platform/DesktopLauncher.hpp"

#include <QDir>

namespace qm {

namespace {

// An entry file inside an application folder has that folder's id; any other its name.
QString idOfFile(const QString& path, const QStringList& folders)
{
    for (const QString& folder : folders) {
        const QString relative = QDir(folder).relativeFilePath(path);
        if (!relative.startsWith(QLatin1String("..")) && !QDir::isAbsolutePath(relative))
            return relative.chopped(8).replace(u'/', u'-');
    }
    const QString name = path.section(u'/', -1);
    return name.chopped(8);
}

} // namespace

std::variant<DesktopEntry, LaunchError> DesktopLauncher::launchableEntry(const QString& entry) const
{
    std::optional<DesktopEntry> found;
    if (QDir::isAbsolutePath(entry)) {
        if (!entry.endsWith(QLatin1String(".desktop")))
            return LaunchError{LaunchError::Kind::notLaunchable,
                               QStringLiteral("Only desktop entries are started, not %1.").arg(entry)};
        found = DesktopEntry::read(entry, idOfFile(QDir::cleanPath(entry), applications_->folders()));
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
