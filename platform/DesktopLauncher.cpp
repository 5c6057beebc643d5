/*
 * Decides, without starting anything, what a launch request refers to: a desktop entry, a program
 * file, or the reason it is neither. namesProgram() tells a program's path from an entry by its
 * form alone, and relaunchTarget() goes the other way, from a running application to something
 * that can be launched, trying its id through launchableEntry() first.
 */
#include "platform/DesktopLauncher.hpp"

#include "platform/ProcessExecutable.hpp"

#include <QDir>
#include <QFileInfo>

namespace qm {

LaunchError::Kind LaunchError::kind() const
{
    switch (reason) {
    case Reason::noSuchFile:
    case Reason::noSuchApplication:
        return Kind::notFound;
    case Reason::notAnEntry:
    case Reason::cannotStart:
    case Reason::notAProgram:
    case Reason::notAnAddress:
        return Kind::notLaunchable;
    case Reason::refused:
    case Reason::nothingShowsFolders:
        break;
    }
    return Kind::launchFailed;
}

std::variant<DesktopEntry, LaunchError> DesktopLauncher::launchableEntry(const QString& entry) const
{
    std::optional<DesktopEntry> found;
    if (namesProgram(entry))
        return LaunchError{LaunchError::Reason::notAnEntry, entry};
    if (QDir::isAbsolutePath(entry)) {
        found = DesktopEntry::read(entry, applications_->idOfFile(entry));
    } else if (DesktopEntryIndex::isAcceptableName(entry)) {
        found = applications_->entry(entry);
    }
    if (!found)
        return LaunchError{LaunchError::Reason::noSuchApplication, entry};
    // A missing or malformed Exec is accepted when the entry can be activated over D-Bus, which
    // needs no command line.
    if (!found->isLaunchableApplication() || (!found->commandLine() && !found->dbusActivatable))
        return LaunchError{LaunchError::Reason::cannotStart, entry};
    return *found;
}

bool DesktopLauncher::namesProgram(const QString& entry)
{
    return QDir::isAbsolutePath(entry) && !entry.endsWith(QLatin1String(".desktop"));
}

std::variant<QString, LaunchError> DesktopLauncher::launchableProgram(const QString& path)
{
    if (!QFileInfo::exists(path))
        return LaunchError{LaunchError::Reason::noSuchFile, path};
    QString program = runnableProgram(path);
    if (program.isEmpty())
        return LaunchError{LaunchError::Reason::notAProgram, path};
    return program;
}

std::optional<RelaunchTarget> DesktopLauncher::relaunchTarget(const RunningApplication& application) const
{
    if (!QDir::isAbsolutePath(application.applicationID)) {
        // An id that fails the lookup is not an error here; the program path is tried next.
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
    // Braces evaluate their items from left to right, so text() is read before the command is
    // moved away; keep this order.
    return RelaunchTarget{command.text(), std::move(command)};
}

} // namespace qm
