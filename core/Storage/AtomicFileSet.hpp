#pragma once

#include "core/Storage/StagedFile.hpp"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qm {

// Replaces several files of one folder all or nothing, even across a crash. Every new
// content is first staged (written and flushed) beside its target. Then a journal naming
// each target, its staged temporary and a hard link ".<name>.previous" kept to its old
// content is written and flushed, the links are made, and each temporary is renamed over its
// target; the journal goes once the last rename is durable. If a step fails, the targets are
// put back as they were. A journal found later (the process died during the renames) is
// finished by `recover`.
class AtomicFileSet {
public:
    // The rename step (also used to put files back), replaceable so that tests can make it
    // fail or stop the process part-way.
    using Rename = std::function<int(const char* from, const char* to)>;

    // Every file added must lie in the journal's folder.
    explicit AtomicFileSet(QString journalPath, Rename rename = {});

    // Files are replaced in the order they are added.
    void add(const QString& path, const QByteArray& bytes);

    // Writes and flushes every new content beside its target, touching no target, so that
    // the slow part can run on another thread than the commit. The reason on failure (then
    // nothing staged is left). `commit` stages whatever was not staged.
    std::optional<QString> stage();

    struct Failure {
        QString reason;         // which file and why
        QStringList unrestored; // targets left changed because even the rollback failed
    };

    // nullopt when every file holds its new content. On failure every target holds exactly
    // what it held before, except those listed in `unrestored` (practically never).
    std::optional<Failure> commit();

    enum class Recovery {
        none,          // no journal: nothing was interrupted
        rolledForward, // every staged temporary is now in place
        rolledBack,    // every target holds its old content again
        discarded,     // a journal never completely written (no rename had begun), or not ours
        busy,          // another process holds the journal: its renames are under way
        failed,        // a rename or removal failed; the journal stays for the next attempt
    };

    // Finishes the renames a journal records, forward when every new file is still at hand
    // (a staged temporary or already in place), else back from the kept links; then removes
    // the journal, the links and the temporaries it names. Only targets in `knownTargets`
    // (names within the journal's folder) are ever touched.
    static Recovery recover(const QString& journalPath, const QStringList& knownTargets);

    // The name of the hard link kept to a target's old content during the renames.
    static QString previousName(const QString& targetName);

private:
    struct Entry {
        QString path;
        QByteArray bytes;
        std::optional<StagedFile> staged;
        QString previous; // the kept link's path; empty when the target did not exist
        bool linked = false;
    };

    std::optional<QString> findPrevious();
    std::optional<QString> writeJournal();
    std::optional<QString> keepPrevious();
    std::optional<Failure> replaceAll();
    void removeJournal();
    void discard();

    QString journalPath_;
    QString folder_;
    Rename rename_;
    std::vector<Entry> entries_;
    bool staged_ = false;
    FileDescriptor journal_;
};

} // namespace qm
