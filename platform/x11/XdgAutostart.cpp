/*
 * Turns launch at login on and off by writing or removing one desktop entry, and reads that file
 * back to tell whether it is on. The constructor settles the folder and the program once, so later
 * changes to the environment don't move the entry. Nothing else is remembered, so an edit made to
 * the file from outside shows at the next isEnabled().
 */
#include "platform/x11/XdgAutostart.hpp"

#include "core/Engines/DesktopEntry.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qm {

XdgAutostart::XdgAutostart(QString autostartDirectory, QString executable)
    : directory_(autostartDirectory.isEmpty() ? defaultAutostartDirectory() : std::move(autostartDirectory))
    , executable_(executable.isEmpty() ? startingProgram(QCoreApplication::applicationFilePath())
                                       : std::move(executable))
{ }

QString XdgAutostart::startingProgram(const QString& program)
{
    const QFileInfo launcher(QFileInfo(program).dir(), QStringLiteral("quillmoor"));
    // With an executable /opt/q/quillmoor beside it, /opt/q/quillmoor-app gives the former;
    // without one the program is returned as it came.
    return launcher.isFile() && launcher.isExecutable() && launcher.absoluteFilePath() != program
        ? launcher.absoluteFilePath()
        : program;
}

QString XdgAutostart::defaultAutostartDirectory()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An empty variable counts as unset, as the base directory specification asks.
    if (config.isEmpty()) {
        config = QDir::homePath() + QStringLiteral("/.config");
    }
    return config + QStringLiteral("/autostart");
}

QString XdgAutostart::entryPath() const { return directory_ + QStringLiteral("/quillmoor.desktop"); }

std::optional<AutostartError> XdgAutostart::setEnabled(bool enabled)
{
    const QString path = entryPath();
    if (!enabled) {
        // A missing entry is already off, so turning it off again succeeds.
        QFile file(path);
        if (file.exists() && !file.remove()) {
            return AutostartError{AutostartError::Kind::cannotRemove, path, file.errorString()};
        }
        return std::nullopt;
    }
    if (executable_.isEmpty()) {
        return AutostartError{AutostartError::Kind::programUnknown};
    }
    if (!QDir().mkpath(directory_)) {
        return AutostartError{AutostartError::Kind::cannotCreateFolder, directory_};
    }
    // Quoting for Exec comes first and escaping for the file second, because a reader undoes them
    // in the opposite order.
    const QString contents = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=Quillmoor\n"
                                            "Comment=Start Quillmoor when you log in\n"
                                            "Exec=%1\n"
                                            "Icon=quillmoor\n"
                                            "Terminal=false\n"
                                            "X-GNOME-Autostart-enabled=true\n")
                                 .arg(DesktopEntry::escapeValue(DesktopEntry::quoteExecArgument(executable_)));
    // The old entry stays whole until commit() replaces it, and a failed write() is reported
    // there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return AutostartError{AutostartError::Kind::cannotWrite, path, file.errorString()};
    }
    file.write(contents.toUtf8());
    if (!file.commit()) {
        return AutostartError{AutostartError::Kind::cannotWrite, path, file.errorString()};
    }
    return std::nullopt;
}

bool XdgAutostart::isEnabled() const
{
    // An entry that exists can still count as off: hidden, disabled, or without a usable command.
    const auto entry = DesktopEntry::read(entryPath());
    if (!entry || entry->hidden || !entry->autostartEnabled) {
        return false;
    }
    return entry->commandLine().has_value();
}

} // namespace qm
