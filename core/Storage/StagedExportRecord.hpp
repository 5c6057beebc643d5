#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace qm {

// Files the program writes into folders of the user's choosing (a backup export) go through
// a temporary staged beside them (StagedFile), noted here, in a small private file of ours,
// from before it is made until it is renamed or removed; so the next start removes what a
// killed write left there, and nothing else. A noted temporary goes only while it still has
// the staged form of its target's name, is a regular file of this user reached through no
// link, and no live writer holds it; one whose folder cannot be opened now (a drive not
// mounted) stays noted for a later start. A record that cannot be read is set aside as
// "<name>.corrupt" and removes nothing. Any thread.
class StagedExportRecord {
public:
    // Told the record's file name when it was set aside.
    using SetAsideObserver = std::function<void(const QString& filename)>;
    explicit StagedExportRecord(QString path, SetAsideObserver setAside = {});

    const QString& path() const { return path_; }

    // Writes `bytes` to `target` as AtomicFile::write does (the reason on failure), its
    // temporary noted for as long as it exists.
    std::optional<QString> write(const QString& target, const QByteArray& bytes);
    // At start, before any write: removes what the writes of an earlier run left, and the
    // record's own temporaries.
    void removeLeftovers();

    // The temporaries noted now (those of an earlier run included).
    QStringList notedTemporaries();

private:
    struct Entry {
        QString target;
        QString temporary;
    };

    void note(const QString& target, const QString& temporary);
    void forget(const QString& temporary);
    void loadLocked();
    void saveLocked();
    // False when the temporary could not be looked at now: noted on.
    static bool removeIfLeft(const Entry& entry);

    const QString path_;
    const SetAsideObserver setAside_;
    std::mutex mutex_;
    bool loaded_ = false;
    QList<Entry> entries_;
};

} // namespace qm
