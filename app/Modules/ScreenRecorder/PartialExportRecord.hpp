#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace qm {

// The partial files of exports ("<destination>.part" in the user's folders), noted in a
// small private file of ours (0600, replaced whole) before each is made, so that the
// next start removes what a killed export left there, and nothing else: a noted path is
// removed only while it is still the very regular file we made (same device and inode,
// of this user, never a link), or, when we were killed before we could note which file
// that was, an empty regular file of this user. A record that cannot be read is set
// aside as "<name>.corrupt" and removes nothing. Exports note and forget from their own
// threads.
class PartialExportRecord {
public:
    // Told the record's file name when it was set aside; from whichever thread read it.
    using SetAsideObserver = std::function<void(const QString& filename)>;
    explicit PartialExportRecord(QString path, SetAsideObserver setAside = {});

    const QString& path() const { return path_; }

    // Before an export makes its partial file.
    void noteUpcoming(const QString& partPath);
    // Makes the partial file, new and never through a link, and notes which file it is;
    // why it could not be made.
    std::optional<QString> createNoted(const QString& partPath);
    // The export is over: its partial file was renamed into place or removed.
    void forget(const QString& partPath);
    // An export given up on while it may still run (the program is ending): its partial
    // file goes if it is still ours.
    void removeAbandoned(const QString& partPath);
    // At start: removes what the noted exports no longer running left, as above, and the
    // record's own temporaries a kill left beside it.
    void removeLeftovers();

    // The paths noted now, in the order noted.
    QStringList notedPaths() const;

private:
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
    };
    struct Entry {
        QString path;
        std::optional<Identity> identity; // known once the file is made
        bool running = false;             // an export of this process writes it
    };

    void loadLocked();
    void saveLocked();
    void removeLocked(const QString& partPath);
    // True when nothing we made is left at the entry's path (removed, or never there); false
    // when its removal failed and should be tried again.
    static bool removeIfOurs(const Entry& entry);

    const QString path_;
    const SetAsideObserver setAside_;
    mutable std::mutex mutex_;
    bool loaded_ = false;
    QList<Entry> entries_;
};

} // namespace qm
