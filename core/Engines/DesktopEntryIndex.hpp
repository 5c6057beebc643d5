#pragma once

#include "core/Engines/DesktopEntry.hpp"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

namespace qm {

// The installed applications: every desktop entry of the XDG application folders, read
// once and looked up from memory. Folders are searched in the order given; an id found
// in an earlier folder hides the same id in later ones (a hidden entry too), as the XDG
// menu rules say. Thread-safe: a refresh reads on a worker thread and a lookup made
// meanwhile waits for it, so no lookup ever sees an older state than the last refresh
// asked for.
class DesktopEntryIndex {
public:
    // Not read yet: the first lookup reads the folders unless a refresh is under way.
    explicit DesktopEntryIndex(QStringList applicationFolders = defaultApplicationFolders());
    ~DesktopEntryIndex();
    DesktopEntryIndex(const DesktopEntryIndex&) = delete;
    DesktopEntryIndex& operator=(const DesktopEntryIndex&) = delete;

    // $XDG_DATA_HOME/applications (default ~/.local/share), then each absolute folder of
    // $XDG_DATA_DIRS (default /usr/local/share:/usr/share) with /applications appended;
    // relative entries are ignored, as the XDG rules say.
    static QStringList defaultApplicationFolders();
    // A name is looked up only when it cannot lead outside the folders: not empty, no
    // "/", no "..", no NUL.
    static bool isAcceptableName(QStringView name);

    const QStringList& folders() const { return folders_; }

    // Reads the folders again on a worker thread.
    void refreshInBackground();
    // Reads the folders again now.
    void refresh();

    // The entry of an id ("org.gnome.Terminal", also with ".desktop"), of any type,
    // hidden ones included.
    std::optional<DesktopEntry> entry(QStringView id) const;
    // An application by name, best first: the entry id exactly, then ignoring case, then
    // Name= exactly, then ignoring case. Hidden entries and other types never match.
    std::optional<DesktopEntry> findApplication(QStringView name) const;
    // The application whose StartupWMClass= is `wmClass`, ignoring case.
    std::optional<DesktopEntry> findByStartupWMClass(QStringView wmClass) const;
    // What an application chooser lists: applications that are not hidden, not
    // NoDisplay and whose TryExec program exists, by name ignoring case, then by id.
    QList<DesktopEntry> applications() const;
    // The application a window belongs to, from its WM_CLASS and its process's executable
    // (canonical path; empty when unknown), by the rule of windowBelongsTo.
    std::optional<DesktopEntry> applicationForWindow(const QString& wmInstance, const QString& wmClass,
                                                     const QString& executable) const;
    // An entry with StartupWMClass owns exactly the windows of that class (or instance);
    // another owns the windows whose class or instance is its id (ignoring case), and
    // those of processes running its Exec program, unless that program is a generic
    // runner (a shell, env, an interpreter, a sandbox launcher) that runs other programs too.
    static bool windowBelongsTo(const DesktopEntry& entry, const QString& wmInstance, const QString& wmClass,
                                const QString& executable);
    // The id of an entry file: its path below the application folder that holds it,
    // "/" as "-"; outside every folder, its file name. Without ".desktop".
    QString idOfFile(const QString& path) const;
    // The canonical path of the entry's Exec program found in $PATH; empty for a generic
    // runner or a program that is not installed.
    static QString executableOf(const DesktopEntry& entry);
    // Whether the program (a path or a name) runs other programs: a shell, env, an
    // interpreter, a sandbox launcher. Its process says nothing of which application it is.
    static bool isGenericRunner(const QString& program);

    // Entries read (every id once).
    qsizetype size() const;

    struct Snapshot;

private:
    std::shared_ptr<const Snapshot> current() const;

    QStringList folders_;
    mutable std::mutex mutex_;
    mutable std::shared_ptr<const Snapshot> snapshot_;
    mutable std::shared_future<std::shared_ptr<const Snapshot>> pending_;
    mutable std::uint64_t pendingGeneration_ = 0;
};

} // namespace qm
