#pragma once

#include "core/Storage/FileDescriptor.hpp"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace qm {

// The partial files of exports ("<destination>.part" in the user's folders), noted in a
// small private file of ours (0600, replaced whole) before each has its name, so that the
// next start removes what a killed export left there, and nothing else: a noted path is
// removed only while it is still the very regular file we made, of this user, never a
// link. The file is known by its device and inode and by what no later file on a reused
// inode shares: its birth time and its inode's generation, whichever the file system
// keeps. Where it keeps neither, the file is not known as ours after the program ended and
// stays, as does one noted by an earlier version with less. While the program runs, the
// file stays open here, so its inode cannot go to another file. A noted file that could
// not be looked at (its folder away, a drive not mounted) stays noted for a later start. A
// record that cannot be read is set aside as "<name>.corrupt" and removes nothing. A
// record with no path notes in memory only. Exports note and forget from their own threads.
class PartialExportRecord {
public:
    // Told the record's file name when it was set aside; from whichever thread read it.
    using SetAsideObserver = std::function<void(const QString& filename)>;
    explicit PartialExportRecord(QString path, SetAsideObserver setAside = {});

    const QString& path() const { return path_; }

    // What `createNoted` made: the partial file, or why none could be made.
    struct Creation {
        QString path;
        std::optional<QString> failure;
    };
    // Makes a new partial file for `destination` at the first of "<destination>.part",
    // "<destination>.1.part", … that nothing holds (a file there, whoever made it, is left
    // alone), never through a link, and notes which file it is before it has that name.
    Creation createNoted(const QString& destination);
    // The export is over: its partial file was renamed into place or removed.
    void forget(const QString& partPath);
    // The program is ending while exports may still run: the partial files of every export
    // of this process not yet over go, those still ours.
    void removeAbandoned();
    // At start: removes what the noted exports no longer running left, as above, and the
    // record's own temporaries a kill left beside it.
    void removeLeftovers();

    // The paths noted now, in the order noted.
    QStringList notedPaths() const;

private:
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        // Nanoseconds since the epoch when the file was made, where the file system keeps it.
        std::optional<std::int64_t> born;
        // The inode's generation, which a file system that has one changes when it gives
        // the inode number to another file.
        std::optional<std::uint32_t> generation;

        bool operator==(const Identity&) const = default;
        // Whether the identity tells our file from a later one on the same inode.
        bool isDistinct() const { return born || generation; }
    };
    struct Entry {
        QString path;
        std::optional<Identity> identity; // none in an earlier version's record
        bool running = false;             // an export of this process writes it
        // The running export's file, open: its inode is not given to another file meanwhile.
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
    // Notes the running export's file of that identity under `partPath`, held open.
    void note(const QString& partPath, const Identity& identity, std::shared_ptr<const FileDescriptor> held);
    void forgetRunning(const Identity& identity);
    void loadLocked();
    void saveLocked();
    void removeLocked(const QString& partPath);
    static Look removeIfOurs(const Entry& entry);
    // Whether the regular file open as `file` is the one of `entry`; none when that cannot
    // be told now.
    static std::optional<bool> isNotedFile(const Entry& entry, int file);
    static std::optional<Identity> identityOf(int file);

    const QString path_;
    const SetAsideObserver setAside_;
    mutable std::mutex mutex_;
    bool loaded_ = false;
    QList<Entry> entries_;
};

} // namespace qm
