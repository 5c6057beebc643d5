/*
 * Opens a profile's applications, addresses and files in one pass, then finishes the slow part on
 * timers: waiting for started programs to show a window and putting windows in their places. Each
 * watched program and each layout counts as one job in pending_, and finishOne takes one off; the
 * job that brings the count to zero hands report_ to done_. Applications are turned from profile
 * entries into something startable by resolveApp, for starting and for placing alike, so both
 * steps read an entry the same way.
 */
#include "app/Modules/Workspaces/WorkspaceLauncher.hpp"

#include "core/Engines/ApplicationNames.hpp"

#include "app/App/WindowTiler.hpp"
#include "app/Modules/Workspaces/WorkspaceLayoutGrid.hpp"
#include "core/Engines/DesktopEntryIndex.hpp"
#include "core/Engines/QuickLinkResolver.hpp"
#include "platform/DesktopIcons.hpp"
#include "platform/DesktopLauncher.hpp"
#include "platform/ProcessExecutable.hpp"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace qm {

// One layout's job, shared by its successive timer callbacks. It holds copies, so the caller's
// profile need not outlive launch().
struct WorkspaceLauncher::TileTask {
    WorkspaceWindowLayout layout;
    QString applicationID;
    QString program; // a program without an entry: its windows are those of its processes
    std::optional<ProgramCommand> command; // and of a command, those that run it
    ScreenInfo screen;
    int attempts = 0;
};

// One started program under watch. It shares ownership of the process so that hasEnded() can still
// be asked at the last try.
struct WorkspaceLauncher::StartWatch {
    QString name;
    QString program;
    std::optional<ProgramCommand> command;
    std::shared_ptr<const StartedProcess> process;
    int attempts = 0;
};

WorkspaceLauncher::WorkspaceLauncher(DesktopLauncher& launcher, WindowTiler& tiler, Screens* screens,
                                     ApplicationNames& names, QLocale locale, QString homeFolder, QObject* parent)
    : QObject(parent)
    , launcher_(launcher)
    , tiler_(tiler)
    , screens_(screens)
    , names_(names)
    , locale_(std::move(locale))
    , homeFolder_(std::move(homeFolder))
{ }

WorkspaceLauncher::~WorkspaceLauncher() = default;

QString WorkspaceLauncher::expandedHome(const QString& path) const
{
    if (path == u"~")
        return homeFolder_;
    // The slash is kept: "~/a" becomes the home folder followed by "/a". A form such as "~name/a"
    // stays as it is and is then not an absolute path.
    if (path.startsWith(QLatin1String("~/")))
        return homeFolder_ + path.mid(1);
    return path;
}

ResolvedAppInfo WorkspaceLauncher::resolveApp(const QString& entry, const DesktopEntryIndex& applications,
                                              ApplicationNames& names, const QLocale& locale, const QString& homeFolder,
                                              const QList<WorkspaceAppCommand>& commands)
{
    ResolvedAppInfo info;
    info.identifierOrPath = entry.trimmed();
    // The profile's commands come first, so a name found among them is not read as a path or a
    // desktop-entry id.
    if (const ProgramCommand* command = WorkspaceAppCommand::find(commands, entry)) {
        info.command = *command;
        // Without a runnable program appURL stays empty, which is how openApplications knows to
        // report the entry instead of starting it.
        if (const QString program = runnableProgram(command->program); !program.isEmpty())
            info.appURL = program;
        info.displayName = command->displayName();
        return info;
    }
    QString expanded = info.identifierOrPath;
    if (expanded == u"~" || expanded.startsWith(QLatin1String("~/")))
        expanded = homeFolder + expanded.mid(1);

    std::optional<DesktopEntry> found;
    // The ending counts in any letter case, so a bare "name.desktop" is taken as a path, not as an
    // id; being relative, it then resolves to nothing.
    const bool isPath = expanded.startsWith(u'/') || expanded.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive);
    if (DesktopLauncher::namesProgram(expanded)) {
        if (const QString program = runnableProgram(expanded); !program.isEmpty())
            info.appURL = program;
        info.displayName = QFileInfo(expanded).fileName();
        return info;
    }
    if (isPath) {
        // Only an entry file counts; a relative name is never looked up in the current folder.
        if (QDir::isAbsolutePath(expanded) && expanded.endsWith(QLatin1String(".desktop")))
            found = DesktopEntry::read(expanded, applications.idOfFile(expanded));
        if (found && found->isLaunchableApplication()) {
            info.appURL = found->path;
            info.bundleID = found->id;
        } else {
            found.reset();
        }
    } else {
        // The id is set even when the index has no such entry, so a value here does not mean that
        // the application can be started; appURL tells that. Placing can still look for a running
        // application with this id.
        info.bundleID = info.identifierOrPath;
        found = applications.entry(info.identifierOrPath);
        if (found && found->isLaunchableApplication())
            info.appURL = found->path;
        else
            found.reset();
    }
    if (found) {
        info.displayName = names.shownName(*found, locale);
        info.icon = DesktopIcons::application(*found);
    } else {
        // The last dotted part serves as the name: "org.example.Editor" gives "Editor", and a name
        // without a dot is kept whole.
        info.displayName = info.identifierOrPath.section(u'.', -1);
    }
    return info;
}

std::optional<ScreenInfo> WorkspaceLauncher::screenForDisplayID(std::optional<std::uint32_t> displayID,
                                                                const QList<ScreenInfo>& screens)
{
    if (!displayID)
        return std::nullopt;
    for (const ScreenInfo& screen : screens) {
        if (WindowTiler::displayID(screen) == displayID)
            return screen;
    }
    return std::nullopt;
}

void WorkspaceLauncher::launch(const WorkspaceProfile& profile, Done done)
{
    // pending_ is not reset with the rest, so call this only while isRunning() is false.
    report_ = {};
    done_ = std::move(done);
    cancelled_ = false;
    appsNotOpened_ = 0;
    openApplications(profile);
    openAddresses(profile);
    openFiles(profile);
    // Comes last, so that the applications have been asked to start before the first search for
    // their windows.
    placeWindows(profile);
    if (pending_ == 0) {
        // With no job left to report, the answer still goes through the event loop, so the caller
        // gets it after launch() has returned, as in the other case.
        QTimer::singleShot(0, this, [this] {
            if (done_)
                done_(report_);
        });
    }
}

// Only sets a flag that attempt and checkStart read at their next turn; what has been opened stays
// open, and a program still running is counted as opened.
void WorkspaceLauncher::cancel() { cancelled_ = true; }

void WorkspaceLauncher::openApplications(const WorkspaceProfile& profile)
{
    for (const QString& entry : profile.apps) {
        const ResolvedAppInfo app = resolveApp(entry, launcher_.applications(), names_, locale_, homeFolder_, profile.appCommands);
        if (app.identifierOrPath.isEmpty())
            continue;
        if (!app.appURL) {
            noteNotOpened(app.displayName);
            continue;
        }
        // An id goes by the index (running instances are brought forward); a file as is.
        const bool byPath = app.identifierOrPath.startsWith(u'/') || app.identifierOrPath.startsWith(u'~');
        LaunchOutcome outcome = app.command ? launcher_.startCommand(*app.command)
                                            : launcher_.startApplication(byPath ? *app.appURL : *app.bundleID);
        // Three outcomes: an error is reported, a process of our own is watched before it counts,
        // and neither of them counts as opened at once.
        if (outcome.error) {
            noteNotOpened(app.displayName);
        } else if (outcome.process) {
            watch(app, std::move(outcome.process));
        } else {
            ++report_.appsOpened;
        }
    }
}

void WorkspaceLauncher::watch(const ResolvedAppInfo& app, std::shared_ptr<const StartedProcess> process)
{
    ++pending_;
    auto started = std::make_shared<StartWatch>(
        StartWatch{app.displayName, app.appURL.value_or(QString()), app.command, std::move(process)});
    QTimer::singleShot(tileIntervalMs, Qt::PreciseTimer, this, [this, started] { checkStart(started); });
}

void WorkspaceLauncher::checkStart(const std::shared_ptr<StartWatch>& started)
{
    ++started->attempts;
    const auto window =
        started->command ? launcher_.commandWindow(*started->command) : launcher_.programWindow(started->program);
    // The checks go on even after the process has ended, since a window may still come from a
    // process it started. With 22 checks 200 ms apart, the verdict falls about 4.4 s after the
    // start at the latest.
    if (!window && !cancelled_ && started->attempts < tileAttempts) {
        QTimer::singleShot(tileIntervalMs, Qt::PreciseTimer, this, [this, started] { checkStart(started); });
        return;
    }
    // A program may hand its window to a process of its own and end: only one that ended
    // with no window of it showing did not open (a bare interpreter, a script that failed).
    if (window || !started->process->hasEnded())
        ++report_.appsOpened;
    else
        noteNotOpened(started->name);
    finishOne();
}

void WorkspaceLauncher::noteNotOpened(const QString& application)
{
    // After the applications named so far, before the addresses and files.
    report_.notOpened.insert(appsNotOpened_++, application);
}

void WorkspaceLauncher::openAddresses(const WorkspaceProfile& profile)
{
    for (const QString& entry : profile.urls) {
        if (entry.trimmed().isEmpty())
            continue;
        // The quick links' refused schemes hold here too, also for an imported profile.
        const auto url = QuickLinkResolver::webAddress(entry);
        // openURL gives back an error, so an empty result means that the address was taken.
        if (url && !launcher_.openURL(*url))
            ++report_.urlsOpened;
        else
            report_.notOpened << entry.trimmed();
    }
}

void WorkspaceLauncher::openFiles(const WorkspaceProfile& profile)
{
    for (const QString& entry : profile.files) {
        const QString path = expandedHome(entry.trimmed());
        if (path.isEmpty())
            continue;
        // Tested from left to right: a relative or missing path is not handed to the launcher at
        // all, and is reported by its file name.
        if (QDir::isAbsolutePath(path) && QFileInfo::exists(path) && !launcher_.openFile(path))
            ++report_.filesOpened;
        else
            report_.notOpened << QFileInfo(path).fileName();
    }
}

void WorkspaceLauncher::placeWindows(const WorkspaceProfile& profile)
{
    const bool nothingToPlace = profile.windowLayouts.isEmpty();
    if (nothingToPlace || !tiler_.isAccessibilityGranted()) {
        // Set only when there were layouts to place. pending_ is left alone on this way out, so
        // the report does not wait for them.
        report_.missingAccessibility = !nothingToPlace;
        return;
    }
    const QList<ScreenInfo> screens = screens_ ? screens_->screens() : QList<ScreenInfo>{};
    std::optional<ScreenInfo> fallback = screens_ ? screens_->mainScreen() : std::nullopt;
    if (!fallback && !screens.isEmpty())
        fallback = screens.first();
    // Counted in one go before the loop, so each layout must end in exactly one finishTile, also
    // one without a screen; otherwise done_ would not run.
    pending_ += static_cast<int>(profile.windowLayouts.size());
    for (const WorkspaceWindowLayout& layout : profile.windowLayouts) {
        const ResolvedAppInfo app =
            resolveApp(layout.appBundleID, launcher_.applications(), names_, locale_, homeFolder_,
                       profile.appCommands);
        std::optional<ScreenInfo> screen = screenForDisplayID(layout.displayID, screens);
        if (!screen)
            screen = fallback;
        if (!screen) {
            // Posted, not called: a direct call could bring pending_ to zero inside launch(),
            // which would then deliver the report a second time.
            QTimer::singleShot(0, this, [this] { finishTile(false); });
            continue;
        }
        // Left empty when there is an id, because windowOf prefers a program to an id.
        const QString program = app.bundleID ? QString() : app.appURL.value_or(QString());
        auto task = std::make_shared<TileTask>(
            TileTask{layout, app.bundleID.value_or(layout.appBundleID), program, app.command, *screen});
        // The first try waits for no interval, so a window that is already there is placed on the
        // next turn of the event loop.
        QTimer::singleShot(0, this, [this, task] { attempt(task); });
    }
}

void WorkspaceLauncher::attempt(const std::shared_ptr<TileTask>& task)
{
    if (cancelled_) {
        finishTile(false);
        return;
    }
    ++task->attempts;
    // A missing window and a placement the tiler turned down are both tried again. The 22nd and
    // last try comes about 4.2 s after the first.
    if (tryOnce(*task)) {
        finishTile(true);
        return;
    }
    if (task->attempts >= tileAttempts) {
        finishTile(false);
        return;
    }
    QTimer::singleShot(tileIntervalMs, Qt::PreciseTimer, this, [this, task] { attempt(task); });
}

std::optional<WindowID> WorkspaceLauncher::windowOf(const TileTask& task) const
{
    if (task.command)
        return launcher_.commandWindow(*task.command);
    if (!task.program.isEmpty())
        return launcher_.programWindow(task.program);
    // Only the first running instance is tried.
    for (const TargetApplication& app : tiler_.runningApplications()) {
        if (app.applicationID == task.applicationID)
            return tiler_.focusedOrFirstWindow(app);
    }
    return std::nullopt;
}

bool WorkspaceLauncher::tryOnce(const TileTask& task) const
{
    const auto window = windowOf(task);
    if (!window)
        return false;
    // Fractions become cells of a 1000 by 1000 grid on the task's screen. Any other layout is
    // passed on as a frame with its stored numbers, and the chosen screen plays no part.
    if (task.layout.isNormalized()) {
        return tiler_.tileWindow(*window, WorkspaceLayoutGrid::asTesselGridSelection(task.layout, layoutResolution),
                                 task.screen, 0);
    }
    return tiler_.applyBottomLeftFrame(Rect{task.layout.x, task.layout.y, task.layout.width, task.layout.height},
                                       *window);
}

void WorkspaceLauncher::finishTile(bool placed)
{
    if (placed)
        ++report_.windowsTiled;
    finishOne();
}

void WorkspaceLauncher::finishOne()
{
    // The count must include this job already. done_ may be empty, and then the launch ends
    // without a report.
    if (--pending_ == 0 && done_)
        done_(report_);
}

} // namespace qm
