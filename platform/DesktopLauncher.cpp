#include "platform/DesktopLauncher.hpp"

#include "platform/ProcessExecutable.hpp"

#include <QDir>
#include <QFileInfo>

namespace qm {

std::variant<DesktopEntry, LaunchError> DesktopLauncher::launchableEntry(const QString& entry) const
{
    std::optional<DesktopEntry> found;
    if (namesProgram(entry))
        return LaunchError{LaunchError::Kind::notLaunchable, QStringLiteral("%1 is no desktop entry.").arg(entry)};
    if (QDir::isAbsolutePath(entry)) {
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

bool DesktopLauncher::namesProgram(const QString& entry)
{
    return QDir::isAbsolutePath(entry) && !entry.endsWith(QLatin1String(".desktop"));
}

std::variant<QString, LaunchError> DesktopLauncher::launchableProgram(const QString& path)
{
    if (!QFileInfo::exists(path))
        return LaunchError{LaunchError::Kind::notFound, QStringLiteral("No such file: %1").arg(path)};
    QString program = runnableProgram(path);
    if (program.isEmpty())
        return LaunchError{LaunchError::Kind::notLaunchable, QStringLiteral("%1 is no program you may run.").arg(path)};
    return program;
}

std::optional<RelaunchTarget> DesktopLauncher::relaunchTarget(const RunningApplication& application) const
{
    if (!QDir::isAbsolutePath(application.applicationID)) {
        const auto found = launchableEntry(application.applicationID);
        if (const auto* entry = std::get_if<DesktopEntry>(&found))
            return RelaunchTarget{entry->id};
    }
    if (application.program.isEmpty())
        return std::nullopt;
    if (application.arguments.isEmpty())
        return RelaunchTarget{application.program};
    // An interpreter alone would start bare: the script comes with its arguments.
    ProgramCommand command{application.program, application.arguments, application.folder};
    return RelaunchTarget{command.text(), std::move(command)};
}

} // namespace qm
