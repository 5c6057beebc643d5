#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qm {

// Replaces several files in one folder all or nothing: every new content is written and
// flushed to a temporary sibling first, the current files are kept under hard links, and
// only then is each temporary renamed over its target. If any step fails, the targets are
// put back as they were. (A crash during the short rename phase can still leave a mix;
// everything before it leaves the old files alone.)
class AtomicFileSet {
public:
    // The rename step, replaceable so that tests can make it fail part-way.
    using Rename = std::function<int(const char* from, const char* to)>;

    AtomicFileSet();
    explicit AtomicFileSet(Rename rename);

    // Files are replaced in the order they are added.
    void add(const QString& path, const QByteArray& bytes);

    struct Failure {
        QString reason;         // which file and why
        QStringList unrestored; // targets left changed because even the rollback failed
    };

    // nullopt when every file holds its new content. On failure every target holds exactly
    // what it held before, except those listed in `unrestored` (practically never).
    std::optional<Failure> commit();

private:
    struct Entry {
        QString path;
        QByteArray bytes;
        QString temporary;
        QString previous; // hard link to the old file, empty when there was none
    };

    std::optional<QString> writeTemporaries();
    std::optional<QString> keepPrevious();
    std::optional<Failure> replaceAll();
    void discard();

    Rename rename_;
    std::vector<Entry> entries_;
};

} // namespace qm
