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
    return launcher.isFile() && launcher.isExecutable() && launcher.absoluteFilePath() != program
        ? launcher.absoluteFilePath()
        : program;
}

QString XdgAutostart::defaultAutostartDirectory()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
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
        QFile file(path);
        if (file.exists() && !file.remove()) {
            return AutostartError{QStringLiteral("Could not remove %1: %2").arg(path, file.errorString())};
        }
        return std::nullopt;
    }
    if (executable_.isEmpty()) {
        return AutostartError{QStringLiteral("The program's own path is unknown.")};
    }
    if (!QDir().mkpath(directory_)) {
        return AutostartError{QStringLiteral("Could not create the folder %1.").arg(directory_)};
    }
    const QString contents = QStringLiteral("[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=Quillmoor\n"
                                            "Comment=Start Quillmoor when you log in\n"
                                            "Exec=%1\n"
                                            "Icon=quillmoor\n"
                                            "Terminal=false\n"
                                            "X-GNOME-Autostart-enabled=true\n")
                                 .arg(DesktopEntry::escapeValue(DesktopEntry::quoteExecArgument(executable_)));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return AutostartError{QStringLiteral("Could not write %1: %2").arg(path, file.errorString())};
    }
    file.write(contents.toUtf8());
    if (!file.commit()) {
        return AutostartError{QStringLiteral("Could not write %1: %2").arg(path, file.errorString())};
    }
    return std::nullopt;
}

bool XdgAutostart::isEnabled() const
{
    const auto entry = DesktopEntry::read(entryPath());
    if (!entry || entry->hidden || !entry->autostartEnabled) {
        return false;
    }
    return entry->commandLine().has_value();
}

} // namespace qm
