#pragma once

#include "core/Storage/FileDescriptor.hpp"
#include "core/Storage/FileIdentity.hpp"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

namespace qm {

// The files an export writes into folders of the user's choosing before they have their
// names, which no start sweeps: a backup's temporary (StagedFile's ".<name>.XXXXXX") and a
// recording's partial file ("<destination>.part"). Each is noted in a small private file of
// ours (0600, replaced whole) before it is made or named, and forgotten once renamed or
// removed, so that the next start removes what a killed export left there, and nothing else.
//
// A noted file goes only while it is a regular file of this user, reached through no link,
// that no live writer holds (flock), and is known to be the very file we made: by its
// identity (FileIdentity) where one was noted and it tells our file from a later one on the
// same inode; else a backup's temporary by its staged name (random, of its target's form,
// beside its target), while a partial file, whose name anyone may use, stays. While the
// program runs, a partial file stays open here, so its inode cannot go to another file. A
// noted file that could not be looked at (its folder away, a drive not mounted) stays noted
// for a later start, the newest 64 of them. A record that cannot be read is set aside as
// "<name>.corrupt" and removes nothing. A record with no path notes in memory only.
//
// On disk, a backup's temporaries are under "temporaries" (target, temporary), a recording's
// partial files under "parts" (path), each with the identity where it was noted; a record
// of either shape an earlier version left is read. Any thread.
class StagedExportRecord {
public:
    // Told the record's file name and where it is kept when it was set aside; from whichever
    // thread read it.
    using SetAsideObserver = std::function<void(const QString& filename, const QString& keptAt)>;
    explicit StagedExportRecord(QString path, SetAsideObserver setAside = {});

    const QString& path() const { return path_; }

    // Writes `bytes` to `target` as AtomicFile::write does (the reason on failure), its
    // temporary noted for as long as it exists. A stop asked for ends the writing, its
    // temporary removed.
    std::optional<QString> write(const QString& target, const QByteArray& bytes, const std::stop_token& stop = {});

    // What `createNoted` made: the partial file, or why none could be made.
    struct Creation {
        QString path;
        std::optional<QString> failure;
    };
    // Makes a new partial file for `destination` at the first of "<destination>.part",
    // "<destination>.1.part", … that nothing holds (a file there, whoever made it, is left
    // alone), never through a link, with the user's umask, and notes which file it is
    // before it has that name.
    Creation createNoted(const QString& destination);
    // The export is over: its partial file was renamed into place or removed.
    void forget(const QString& partPath);

    // The program is ending while exports may still run: the partial files of every export
    // of this process not yet over go, those still ours. (A backup's write removes its own
    // temporary once stopped.)
    void removeAbandoned();
    // At start, before any export: removes what the exports of an earlier run left, as
    // above, and the record's own temporaries a kill left beside it.
    void removeLeftovers();

    // The paths noted now (those of an earlier run included), in the order noted.
    QStringList notedPaths();

private:
    struct Entry {
        QString path;
        // A backup's temporary: its target, whose staged form its name has.
        std::optional<QString> target;
        std::optional<FileIdentity> identity; // none before it was made, or from an earlier version
        bool running = false;                 // an export of this process writes it
        // A running partial file, open: its inode is not given to another file meanwhile.
        std::shared_ptr<const FileDescriptor> held;
    };
    // What became of a noted file at a look.
    enum class Look {
        done,  // removed, or nothing of ours is there any more: forgotten
        later, // it could not be looked at or removed now: noted on for a later start
    };

    // Makes the partial file under `path` in `folder` and notes it; none when the name is
    // taken.
    std::optional<Creation> createNamed(int folder, const QString& path);
    // Notes the running export's partial file of that identity under `partPath`, held open.
    void note(const QString& partPath, const FileIdentity& identity, std::shared_ptr<const FileDescriptor> held);
    void forgetRunning(const FileIdentity& identity);
    // A backup's temporary, noted before it is made, then by its identity once made.
    void noteStaged(const QString& target, const QString& temporary);
    void noteMade(const QString& temporary, const FileIdentity& identity);
    void appendLocked(Entry entry);
    void removeLocked(bool running);
    void loadLocked();
    void saveLocked();
    static Look removeIfOurs(const Entry& entry);
    // Whether the regular file open as `file` is the one of `entry`; none when that cannot
    // be told now.
    static std::optional<bool> isNotedFile(const Entry& entry, int file);

    const QString path_;
    const SetAsideObserver setAside_;
    std::mutex mutex_;
    bool loaded_ = false;
    QList<Entry> entries_;
};

} // namespace qm
