#pragma once

#include "core/Engines/DesktopEntryIndex.hpp"
#include "core/Engines/ProgramCommand.hpp"
#include "platform/StartedProcess.hpp"
#include "platform/WindowServer.hpp"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace qm {

// An application with at least one window on the desktop.
struct RunningApplication {
    // The desktop-entry id: declared by the window (_GTK_APPLICATION_ID, else
    // _KDE_NET_WM_DESKTOP_FILE), else the installed entry its WM_CLASS names; else the
    // WM_CLASS class (the instance when there is no class).
    QString applicationID;
    QString name;   // the desktop entry's name, else the WM_CLASS class, else the id
    qint64 pid = 0; // 0 when the window does not say
    // Without a launchable desktop entry: the program its process runs (runnableProgram),
    // the way to start it again, with the arguments and folder it was started with; else
    // empty.
    QString program = {};
    QStringList arguments = {};
    QString folder = {};
    bool operator==(const RunningApplication&) const = default;
};

// What starts a running application again.
struct RelaunchTarget {
    // Its desktop entry's id; else its program's path; else, for a program started with
    // arguments, the command's text.
    QString entry;
    std::optional<ProgramCommand> command = {}; // a program started with arguments
    bool operator==(const RelaunchTarget&) const = default;
};

// Why nothing was opened. The program words each reason itself, in the UI language
// (LaunchErrorText); `detail` is the refusing service's own message, shown as it was sent.
struct LaunchError {
    enum class Kind {
        notFound,      // no desktop entry with that id, no such file
        notLaunchable, // not an application, or it cannot be started as written
        launchFailed,  // the desktop or the process refused
    };
    enum class Reason {
        noSuchFile,          // `subject` is the path
        noSuchApplication,   // `subject` is the desktop-entry id asked for
        notAnEntry,          // `subject` is a program's path where an entry was asked for
        cannotStart,         // the entry `subject` (its id or name) cannot be started as written
        notAProgram,         // `subject` is a file the user may not run
        notAnAddress,        // `subject` is the text that is no URL
        refused,             // the desktop or the process refused to open `subject`, maybe saying why
        nothingShowsFolders, // no file manager answered and no application opens folders; `subject`
                             // is the file's name
    };
    Reason reason;
    QString subject;
    QString detail = {};

    Kind kind() const;
    bool operator==(const LaunchError&) const = default;
};

// How a launch went: its error, or none; for a program spawned here (not one brought to
// the front, nor an application started from its desktop entry), its process too.
struct LaunchOutcome {
    std::optional<LaunchError> error = {};
    std::shared_ptr<const StartedProcess> process = {};
};

// Opening things the way the desktop does, and the applications that are running.
// Applications are started from their desktop entries; a program without one from its
// file, with no arguments or with those of a command. Never through a shell. Main
// thread only; the index may be read from any thread.
class DesktopLauncher : public QObject {
    Q_OBJECT
public:
    // `applications` is shared with whoever else looks applications up.
    explicit DesktopLauncher(std::shared_ptr<DesktopEntryIndex> applications = std::make_shared<DesktopEntryIndex>(),
                             QObject* parent = nullptr)
        : QObject(parent), applications_(std::move(applications))
    { }

    // The installed applications.
    DesktopEntryIndex& applications() const { return *applications_; }
    const std::shared_ptr<DesktopEntryIndex>& sharedApplications() const { return applications_; }

    // Web pages and other URLs in the handler the desktop chose for their scheme;
    // nullopt on success.
    virtual std::optional<LaunchError> openURL(const QUrl& url) = 0;
    // A local file or folder in the application the desktop chose for its type; a
    // program file (runnableProgram) is started as launchApplication() starts it.
    virtual std::optional<LaunchError> openFile(const QString& path) = 0;
    // A file shown selected in the desktop's file manager, else its folder opened. `done`
    // runs once on the main thread, maybe before this returns: nullopt when something
    // showed it, else why nothing could.
    using ShowInFolderDone = std::function<void(std::optional<LaunchError>)>;
    virtual void showInFolder(const QString& path, ShowInFolderDone done) = 0;
    // An application from its desktop entry: an id of the index ("org.gnome.Terminal",
    // also with ".desktop") or the absolute path of a ".desktop" file; or the absolute
    // path of a program. An application that already has a window is brought to the
    // front instead of being started again.
    virtual LaunchOutcome startApplication(const QString& entry) = 0;
    std::optional<LaunchError> launchApplication(const QString& entry) { return startApplication(entry).error; }
    // A program with the command's arguments, in its folder (the home folder when it
    // has none or it is gone); one whose window runs that very command is brought to
    // the front instead.
    virtual LaunchOutcome startCommand(const ProgramCommand& command) = 0;

    // One entry per application with a window a taskbar would list, in the window
    // manager's order; panels, docks and the desktop are none.
    virtual QList<RunningApplication> runningApplications() const = 0;
    // The topmost window, of a role an application owns, of another process that runs
    // `program` (the canonical path its /proc/<pid>/exe names); none when none has one.
    // For a generic runner (DesktopEntryIndex::isGenericRunner) only a process started
    // with no arguments: an interpreter running a script is another application.
    virtual std::optional<WindowID> programWindow(const QString& program) const = 0;
    // As programWindow, of a process started with exactly the command's arguments.
    virtual std::optional<WindowID> commandWindow(const ProgramCommand& command) const = 0;
    // The application of the active window (_NET_ACTIVE_WINDOW); nullopt when nothing
    // is active or the window names no application at all.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;

    // The desktop entry launchApplication() starts, or why it starts none.
    std::variant<DesktopEntry, LaunchError> launchableEntry(const QString& entry) const;
    // Whether launchApplication() takes `entry` as a program's path rather than an entry.
    static bool namesProgram(const QString& entry);
    // The canonical program file launchApplication() starts for a path, or why none.
    static std::variant<QString, LaunchError> launchableProgram(const QString& path);
    // What starts a running application again: its desktop entry's id, else its
    // program with the arguments it was started with; nullopt when it has neither.
    std::optional<RelaunchTarget> relaunchTarget(const RunningApplication& application) const;

private:
    std::shared_ptr<DesktopEntryIndex> applications_;
};

} // namespace qm
