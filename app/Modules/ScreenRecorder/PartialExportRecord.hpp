#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

struct statx;

namespace qm {

// The partial files of exports ("<destination>.part" in the user's folders), noted in a
// small private file of ours (0600, replaced whole) before each has its name, so that the
// next start removes what a killed export left there, and nothing else: a noted path is
// removed only while it is still the very regular file we made (same device, inode and
// birth time, of this user, never a link). A file the same inode number went to later,
// or one noted by an earlier version with less than that, is not known as ours and stays.
// A record that cannot be read is set aside as "<name>.corrupt" and removes nothing. A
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
        // Nanoseconds since the epoch: when the file was made, which no later file at a
        // reused inode shares; else (a file system that keeps no birth times) when it last
        // changed, which writing it changes; none in an earlier version's record.
        enum class Stamp { none, born, changed } stamp = Stamp::none;
        std::int64_t nanoseconds = 0;

        bool operator==(const Identity&) const = default;
    };
    struct Entry {
        QString path;
        std::optional<Identity> identity; // none in an earlier version's record
        bool running = false;             // an export of this process writes it
    };

    // Makes the partial file under `path` in `folder` and notes it; none when the name is
    // taken.
    std::optional<Creation> createNamed(int folder, const QString& path);
    // Notes the running export's file of that identity under `partPath`.
    void note(const QString& partPath, const Identity& identity);
    void forgetRunning(const Identity& identity);
    void loadLocked();
    void saveLocked();
    void removeLocked(const QString& partPath);
    // True when nothing we made is left at the entry's path (removed, or never there); false
    // when its removal failed and should be tried again.
    static bool removeIfOurs(const Entry& entry);
    static std::optional<Identity> identityOf(int file);
    static Identity identityOf(const struct statx& info);

    const QString path_;
    const SetAsideObserver setAside_;
    mutable std::mutex mutex_;
    bool loaded_ = false;
    QList<Entry> entries_;
};

} // namespace qm
