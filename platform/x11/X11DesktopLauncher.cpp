/*
 * Starts programs and desktop entries, opens URLs and files, and tells which applications own the
 * open windows. Starting an application or a command first looks for a window it already has,
 * through firstWindow and a predicate that suits the target; if there is none or activating it
 * fails, a new one is launched. Descriptions combine window properties, process data and the
 * desktop-entry index, which is refreshed after a delay when a watched folder changes. The
 * predicates and describeWindow use Qt's X connection unchecked, so their callers must have
 * checked it.
 */
#include "platform/x11/X11DesktopLauncher.hpp"

#include "platform/ProcessExecutable.hpp"
#include "platform/x11/GioLaunch.hpp"
#include "platform/x11/SpawnedProcess.hpp"
#include "platform/x11/X11ClientProcess.hpp"
#include "platform/x11/X11Connection.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace qm {

namespace {

// Each further folder change restarts the wait: changes at 0, 100 and 200 ms give one refresh at
// 500 ms.
constexpr int refreshDelayMs = 300;
// A file manager started on demand by the bus may take a moment to answer.
constexpr int fileManagerTimeoutMs = 5000;

// Turns the launch status into an error that names `what`; nullopt means launched. Only a failed
// launch passes a message on, so it alone leaves the switch for the last return.
std::optional<LaunchError> launchError(const gio::LaunchResult& result, const QString& what)
{
    switch (result.status) {
    case gio::LaunchResult::Status::launched:
        return std::nullopt;
    case gio::LaunchResult::Status::unusable:
        return LaunchError{LaunchError::Reason::cannotStart, what};
    case gio::LaunchResult::Status::failed:
        break;
    }
    return LaunchError{LaunchError::Reason::refused, what, QString::fromStdString(result.message)};
}

// The desktop-entry id a toolkit declares on its windows: GTK's application id, else
// KDE's desktop file (a name, sometimes a path, with or without ".desktop").
QString declaredApplicationID(xcb_connection_t* xcb, std::uint32_t window)
{
    if (QString gtk = x11::textProperty(xcb, window, "_GTK_APPLICATION_ID"); !gtk.isEmpty()) {
        return gtk;
    }
    QString kde = x11::textProperty(xcb, window, "_KDE_NET_WM_DESKTOP_FILE");
    // Without a slash lastIndexOf gives -1 and the whole name stays. "/a/org.kde.kate.desktop"
    // becomes "org.kde.kate.desktop", and dropping the 8 characters of ".desktop" leaves
    // "org.kde.kate".
    kde = kde.mid(kde.lastIndexOf(u'/') + 1);
    if (kde.endsWith(QLatin1String(".desktop"))) {
        kde.chop(8);
    }
    return kde;
}

// firstWindow passes over windows of other roles, so they never count as a running application to
// activate.
bool isOwnableRole(const WindowDescription& window)
{
    return window.role == WindowRole::standard || window.role == WindowRole::dialog;
}

// _NET_WM_PID when the window gives one, else what the X server knows of a local client.
qint64 processOf(xcb_connection_t* xcb, std::uint32_t window, qint64 declared)
{
    // 0 stands for an unknown process, both in the declared value and in the result.
    if (declared > 0)
        return declared;
    return x11::clientProcessID(xcb, window).value_or(0);
}

} // namespace

X11DesktopLauncher::X11DesktopLauncher(std::shared_ptr<DesktopEntryIndex> applications, WindowServer* windows,
                                       QObject* parent)
    : DesktopLauncher(std::move(applications), parent), windows_(windows)
{
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(refreshDelayMs);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] {
        // Folders first: one that has just appeared is watched before the refresh starts, so a
        // change in it meanwhile starts the timer again.
        watchFolders();
        // this-> is needed: the constructor's parameter, already moved from, hides the method of
        // the same name.
        this->applications().refreshInBackground();
    });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, &refreshTimer_, qOverload<>(&QTimer::start));
    watchFolders();
}

// Works out the folders to watch and changes the watcher only by the difference, so a folder that
// stays wanted is not unwatched in between. Runs at construction and again before each refresh,
// since folders come and go.
void X11DesktopLauncher::watchFolders()
{
    QStringList wanted;
    for (const QString& folder : applications().folders()) {
        if (!QFileInfo(folder).isDir()) {
            // A folder made later (the first entry of a user) shows up in its parent.
            if (const QString parent = QFileInfo(folder).absolutePath(); QFileInfo(parent).isDir())
                wanted << parent;
            continue;
        }
        wanted << folder;
        // The watcher does not look below a folder, so each subfolder is added by itself.
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            wanted << it.next();
    }
    const QStringList watched = watcher_.directories();
    for (const QString& folder : watched) {
        if (!wanted.contains(folder))
            watcher_.removePath(folder);
    }
    // Two missing folders with the same parent put it in wanted twice; the watcher ignores a path
    // it already has.
    for (const QString& folder : std::as_const(wanted)) {
        if (!watched.contains(folder))
            watcher_.addPath(folder);
    }
}

std::optional<LaunchError> X11DesktopLauncher::openURL(const QUrl& url)
{
    // "example.org" parses as a valid relative URL, so the scheme has to be tested as well.
    if (!url.isValid() || url.scheme().isEmpty())
        return LaunchError{LaunchError::Reason::notAnAddress, url.toString()};
    return launchError(gio::openURI(url.toEncoded().toStdString()), url.toString());
}

std::optional<LaunchError> X11DesktopLauncher::openFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return LaunchError{LaunchError::Reason::noSuchFile, path};
    // A file URL has no working folder to be relative to, so the path is made absolute first.
    // Errors still carry the path as it was given.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // No MIME handler takes a program: it is run, as a file manager runs it.
    if (!runnableProgram(absolute).isEmpty())
        return launchApplication(absolute);
    const QUrl url = QUrl::fromLocalFile(absolute);
    return launchError(gio::openURI(url.toEncoded().toStdString()), path);
}

// Takes either a program or a desktop entry. The outcome holds a watched process only when
// startOrActivate started a program; activating a window or launching an entry gives none.
LaunchOutcome X11DesktopLauncher::startApplication(const QString& entry)
{
    if (namesProgram(entry)) {
        const auto found = launchableProgram(entry);
        if (const auto* error = std::get_if<LaunchError>(&found))
            return {*error};
        const QString& program = std::get<QString>(found);
        return startOrActivate(ProgramCommand{program, {}}, programWindow(program));
    }
    const auto found = launchableEntry(entry);
    if (const auto* error = std::get_if<LaunchError>(&found))
        return {*error};
    const DesktopEntry& application = std::get<DesktopEntry>(found);
    // windows_ is not null when a window was found, as firstWindow finds nothing without it. If
    // the window cannot be activated, the entry is launched.
    if (const auto window = runningWindow(application); window && windows_->activate(*window))
        return {};
    return {launchError(gio::launchDesktopFile(QFile::encodeName(application.path).toStdString()), application.name)};
}

LaunchOutcome X11DesktopLauncher::startCommand(const ProgramCommand& command)
{
    const auto found = launchableProgram(command.program);
    if (const auto* error = std::get_if<LaunchError>(&found))
        return {*error};
    // The resolved program replaces the one as written before the search, because commandWindow
    // compares it for equality with what the process reports.
    ProgramCommand started = command;
    started.program = std::get<QString>(found);
    return startOrActivate(started, commandWindow(started));
}

// Asks the file manager on the session bus to show the file, and falls back to opening its folder.
// done runs at once for a missing file, otherwise later, when the answer arrives. If this object
// is destroyed before that, done does not run: the watcher is its child and the connection's
// context.
void X11DesktopLauncher::showInFolder(const QString& path, ShowInFolderDone done)
{
    const QFileInfo file(path);
    if (!file.exists()) {
        done(LaunchError{LaunchError::Reason::noSuchFile, path});
        return;
    }
    const QString absolute = file.absoluteFilePath();
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id; the id is left empty.
    call << QStringList{QString::fromUtf8(QUrl::fromLocalFile(absolute).toEncoded())} << QString();
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, fileManagerTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [absolute, done = std::move(done)](QDBusPendingCallWatcher* answer) {
                // Not a plain delete: the watcher is still emitting the signal that runs this.
                answer->deleteLater();
                if (!answer->isError()) {
                    done(std::nullopt);
                    return;
                }
                // No file manager on the bus, or no answer in time: for "/home/u/a.txt" the folder
                // "/home/u" is opened instead.
                const QFileInfo shown(absolute);
                const auto opened = gio::openURI(QUrl::fromLocalFile(shown.absolutePath()).toEncoded().toStdString());
                if (opened.status == gio::LaunchResult::Status::launched) {
                    done(std::nullopt);
                    return;
                }
                done(LaunchError{LaunchError::Reason::nothingShowsFolders, shown.fileName()});
            });
}

// `running` must come from firstWindow: a window found there implies that windows_ is set, which
// is not tested again here.
LaunchOutcome X11DesktopLauncher::startOrActivate(const ProgramCommand& command,
                                                  const std::optional<WindowID>& running)
{
    if (running && windows_->activate(*running))
        return {};
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(command.arguments.size()));
    // An argument may be a path, so it gets the same encoding as the program's own.
    for (const QString& argument : command.arguments)
        arguments.push_back(QFile::encodeName(argument).toStdString());
    // A folder that has gone since is no reason not to start.
    const QString folder = QFileInfo(command.folder).isDir() ? command.folder : QDir::homePath();
    const gio::LaunchResult result = gio::startProgram(QFile::encodeName(command.program).toStdString(), arguments,
                                                       QFile::encodeName(folder).toStdString());
    if (auto error = launchError(result, command.program))
        return {std::move(error)};
    // The pid is used only here, once the launch is known to have worked.
    return {std::nullopt, SpawnedProcess::watch(result.pid)};
}

std::optional<WindowID> X11DesktopLauncher::programWindow(const QString& program) const
{
    // An empty path would match a window whose executable reads as empty.
    if (program.isEmpty())
        return std::nullopt;
    // An interpreter running a script or a module is that script's application: only one
    // started bare is the program itself.
    if (DesktopEntryIndex::isGenericRunner(program))
        return commandWindow(ProgramCommand{program, {}});
    // Arguments do not count here: a program that was started with a document still matches.
    // firstWindow has checked the connection, so c holds a value.
    return firstWindow([&](std::uint32_t window, const WindowDescription& d) {
        const auto c = x11::qtConnection();
        return readProcessExecutable(processOf(c->xcb, window, d.pid)) == program;
    });
}

std::optional<WindowID> X11DesktopLauncher::commandWindow(const ProgramCommand& command) const
{
    if (command.program.isEmpty())
        return std::nullopt;
    // Arguments must be equal in number, order and text: a process run with "a.py" does not match
    // an empty list. The folder is not compared.
    return firstWindow([&](std::uint32_t window, const WindowDescription& d) {
        const auto c = x11::qtConnection();
        const auto running = readProcessCommand(processOf(c->xcb, window, d.pid));
        return running && running->program == command.program && running->arguments == command.arguments;
    });
}

std::optional<WindowID> X11DesktopLauncher::runningWindow(const DesktopEntry& entry) const
{
    return firstWindow([&](std::uint32_t window, const WindowDescription& d) {
        const auto c = x11::qtConnection();
        const QString declared = declaredApplicationID(c->xcb, window);
        // A declared id decides alone, even when it differs; class and executable are looked at
        // only when there is none.
        if (!declared.isEmpty())
            return declared == entry.id;
        return DesktopEntryIndex::windowBelongsTo(entry, d.wmInstance, d.wmClass,
                                                  readProcessExecutable(processOf(c->xcb, window, d.pid)));
    });
}

// Returns the frontmost window that `belongs` accepts, so of several matches the topmost wins. The
// connection test at the start is what lets the predicates use it unchecked.
std::optional<WindowID> X11DesktopLauncher::firstWindow(
    const std::function<bool(std::uint32_t, const WindowDescription&)>& belongs) const
{
    if (!windows_ || !x11::qtConnection())
        return std::nullopt;
    const qint64 own = windows_->ownProcessID();
    for (WindowID window : windows_->clientWindowsFrontToBack()) {
        const auto d = windows_->describe(window);
        // A window may vanish between the listing and describe, hence the test of d. belongs comes
        // last because it asks the X server and reads process data.
        if (d && d->pid != own && isOwnableRole(*d) && belongs(static_cast<std::uint32_t>(window), *d))
            return window;
    }
    return std::nullopt;
}

// Needs Qt's X connection to exist. An entry that can be launched gives the id and name; otherwise
// they come from the window itself.
RunningApplication X11DesktopLauncher::describeWindow(std::uint32_t window) const
{
    RunningApplication app;
    const auto c = x11::qtConnection();
    const auto [instance, klass] = x11::wmClass(c->xcb, window);
    // A window without _NET_WM_PID (or from another machine) is still an application.
    const auto pid = x11::property32(c->xcb, window, x11::atom(c->xcb, "_NET_WM_PID"), XCB_ATOM_CARDINAL);
    // app.pid keeps the declared value, 0 if there is none; what the server knows goes only into
    // `process` below.
    app.pid = pid.empty() ? 0 : pid.front();
    const QString declared = declaredApplicationID(c->xcb, window);
    // Declared id, then class, then instance: ("xterm", "XTerm") without a declared id gives
    // "XTerm" as both id and name, until an entry replaces them.
    app.applicationID = !declared.isEmpty() ? declared : klass.isEmpty() ? instance : klass;
    app.name = klass.isEmpty() ? app.applicationID : klass;
    const qint64 process = processOf(c->xcb, window, app.pid);
    const QString executable = readProcessExecutable(process);
    // A declared id without an entry is not looked up by class, which could name another
    // application.
    const auto entry = !declared.isEmpty() ? applications().entry(declared)
                                           : applications().applicationForWindow(instance, klass, executable);
    if (entry && entry->isLaunchableApplication()) {
        app.applicationID = entry->id;
        app.name = entry->name.isEmpty() ? entry->id : entry->name;
    }
    // Without a relaunch target so far, the process itself supplies the program. Arguments and
    // folder are filled in only along with a program, since they mean nothing alone.
    if (!relaunchTarget(app)) {
        app.program = runnableProgram(executable);
        if (const auto command = readProcessCommand(process); command && !app.program.isEmpty()) {
            app.arguments = command->arguments;
            app.folder = command->folder;
        }
    }
    return app;
}

// Gives one item per application, described from the first of its windows in the order of
// clientWindows. Empty without a window server or an X connection.
QList<RunningApplication> X11DesktopLauncher::runningApplications() const
{
    QList<RunningApplication> apps;
    if (!windows_ || !x11::qtConnection()) {
        return apps;
    }
    QSet<QString> seen;
    for (const WindowSnapshot& snapshot : windows_->snapshots(windows_->clientWindows())) {
        // Panels, docks and the desktop are no applications one could add or place.
        if (!snapshot.description.isTaskbarWindow()) {
            continue;
        }
        RunningApplication app = describeWindow(static_cast<std::uint32_t>(snapshot.description.id));
        // Programs without an entry may share a window class, scripts their interpreter.
        const auto target = relaunchTarget(app);
        // Two windows with the same target share a key and the second is skipped; without a target
        // the application id is the key.
        const QString key = target ? target->entry : app.applicationID;
        if (app.applicationID.isEmpty() || seen.contains(key)) {
            continue;
        }
        seen.insert(key);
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
    // Neither the role nor our own process is tested here, so the active window may be a panel or
    // one of ours.
    RunningApplication app = describeWindow(*active);
    if (app.applicationID.isEmpty()) {
        return std::nullopt;
    }
    return app;
}

} // namespace qm
