#include "platform/x11/X11DesktopLauncher.hpp"

#include "platform/x11/X11Connection.hpp"

#include <QDesktopServices>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

namespace qm {

X11DesktopLauncher::X11DesktopLauncher(QObject* parent) : DesktopLauncher(parent) { }

std::optional<LaunchError> X11DesktopLauncher::openURL(const QUrl& url)
{
    if (!url.isValid() || url.scheme().isEmpty()) {
        return LaunchError{LaunchError::Kind::notLaunchable, QStringLiteral("Not a URL: %1").arg(url.toString())};
    }
    if (!QDesktopServices::openUrl(url)) {
        return LaunchError{LaunchError::Kind::launchFailed,
                           QStringLiteral("No application opened %1").arg(url.toString())};
    }
    return std::nullopt;
}

std::optional<LaunchError> X11DesktopLauncher::openFile(const QString& path)
{
    if (!QFileInfo::exists(path)) {
        return LaunchError{LaunchError::Kind::notFound, QStringLiteral("No such file: %1").arg(path)};
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        return LaunchError{LaunchError::Kind::launchFailed, QStringLiteral("No application opened %1").arg(path)};
    }
    return std::nullopt;
}

std::optional<QString> X11DesktopLauncher::applicationPath(const QString& desktopEntryID) const
{
    return findDesktopEntryFile(desktopEntryID);
}

std::optional<LaunchError> X11DesktopLauncher::launchApplication(const QString& desktopEntryID)
{
    const auto path = findDesktopEntryFile(desktopEntryID);
    if (!path) {
        return LaunchError{LaunchError::Kind::notFound,
                           QStringLiteral("No application \"%1\" is installed.").arg(desktopEntryID)};
    }
    const auto entry = DesktopEntry::load(*path);
    const auto command = entry ? entry->commandLine() : std::nullopt;
    if (!entry || !entry->isApplication() || !command) {
        return LaunchError{LaunchError::Kind::notLaunchable,
                           QStringLiteral("\"%1\" cannot be started.").arg(desktopEntryID)};
    }
    const QString workingDirectory = entry->value(QStringLiteral("Path"));
    if (!QProcess::startDetached(command->first(), command->mid(1), workingDirectory)) {
        return LaunchError{LaunchError::Kind::launchFailed,
                           QStringLiteral("\"%1\" did not start.").arg(command->first())};
    }
    return std::nullopt;
}

const QList<DesktopEntry>& X11DesktopLauncher::installedApplications() const
{
    QList<QDateTime> stamps;
    const QStringList dirs = applicationDirectories();
    for (const QString& dir : dirs) {
        stamps << QFileInfo(dir).lastModified();
    }
    if (stamps == installedStamps_ && !installedStamps_.isEmpty()) {
        return installed_;
    }
    installedStamps_ = stamps;
    installed_.clear();
    QSet<QString> seen;
    for (const QString& dir : dirs) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QString id = QDir(dir).relativeFilePath(file);
            id.chop(8);
            id.replace(u'/', u'-');
            // An id found in a more important folder hides the same id further down.
            if (seen.contains(id)) {
                continue;
            }
            seen.insert(id);
            if (auto entry = DesktopEntry::load(file, id); entry && entry->isApplication()) {
                installed_ << *entry;
            }
        }
    }
    return installed_;
}

namespace {

// The desktop-entry id a toolkit declares on its windows: GTK's application id, else
// KDE's desktop file (a name, sometimes a path, with or without ".desktop").
QString declaredApplicationID(xcb_connection_t* xcb, std::uint32_t window)
{
    if (QString gtk = x11::textProperty(xcb, window, "_GTK_APPLICATION_ID"); !gtk.isEmpty()) {
        return gtk;
    }
    QString kde = x11::textProperty(xcb, window, "_KDE_NET_WM_DESKTOP_FILE");
    kde = kde.mid(kde.lastIndexOf(u'/') + 1);
    if (kde.endsWith(QLatin1String(".desktop"))) {
        kde.chop(8);
    }
    return kde;
}

} // namespace

RunningApplication X11DesktopLauncher::describeWindow(std::uint32_t window) const
{
    RunningApplication app;
    const auto c = x11::qtConnection();
    const auto [instance, klass] = x11::wmClass(c->xcb, window);
    // A window without _NET_WM_PID (or from another machine) is still an application.
    const auto pid = x11::property32(c->xcb, window, x11::atom(c->xcb, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
    app.pid = pid.empty() ? 0 : pid.front();
    const QString declared = declaredApplicationID(c->xcb, window);
    app.applicationID = !declared.isEmpty() ? declared : klass.isEmpty() ? instance : klass;
    app.name = klass.isEmpty() ? app.applicationID : klass;
    for (const DesktopEntry& entry : installedApplications()) {
        const QString wmClassHint = entry.value(QStringLiteral("StartupWMClass"));
        const bool matches = !declared.isEmpty()
            ? entry.id == declared
            : (!wmClassHint.isEmpty() && (wmClassHint == klass || wmClassHint == instance))
                || entry.id.compare(klass, Qt::CaseInsensitive) == 0
                || entry.id.compare(instance, Qt::CaseInsensitive) == 0;
        if (matches) {
            app.applicationID = entry.id;
            app.name = entry.name().isEmpty() ? entry.id : entry.name();
            break;
        }
    }
    return app;
}

QList<RunningApplication> X11DesktopLauncher::runningApplications() const
{
    QList<RunningApplication> apps;
    const auto c = x11::qtConnection();
    if (!c) {
        return apps;
    }
    QSet<QString> seen;
    for (std::uint32_t window :
         x11::property32(c->xcb, c->root, x11::atom(c->xcb, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW)) {
        RunningApplication app = describeWindow(window);
        if (app.applicationID.isEmpty() || seen.contains(app.applicationID)) {
            continue;
        }
        seen.insert(app.applicationID);
        apps << app;
    }
    return apps;
}

std::optional<RunningApplication> X11DesktopLauncher::frontmostApplication() const
{
    const auto c = x11::qtConnection();
    if (!c) {
        return std::nullopt;
    }
    const auto active = x11::windowProperty(c->xcb, c->root, "_NET_ACTIVE_WINDOW");
    if (!active) {
        return std::nullopt;
    }
    RunningApplication app = describeWindow(*active);
    if (app.applicationID.isEmpty()) {
        return std::nullopt;
    }
    return app;
}

} // namespace qm
