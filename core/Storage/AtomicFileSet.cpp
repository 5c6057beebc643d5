/*
 * Replaces several files of one folder as a unit, so that an interrupted run can be completed or
 * undone. commit() stages the new contents, records the planned renames in a locked journal, keeps
 * each old file under a second link, and then renames the temporaries over the targets. A failed
 * rename is undone on the spot. If the process dies midway, the journal stays behind, and
 * recover() uses it to finish the renames or to put the old files back. The journal must outlive
 * the renames but go before the kept links.
 */
#include "core/Storage/AtomicFileSet.hpp"

#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/PrivateFiles.hpp"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

Q_LOGGING_CATEGORY(lcFileSet, "quillmoor.storage")

using Json = nlohmann::json;
using PrivateFiles::systemError;

// 1 << 20 is 1,048,576 bytes; readJournal() gives up on a journal larger than that.
constexpr qsizetype kJournalSizeLimit = 1 << 20;

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

QString nameOf(const QString& path) { return QFileInfo(path).fileName(); }

// lstat looks at a symbolic link itself, not at what it points to. On failure errno is left set,
// and findPrevious() reads it after calling exists().
std::optional<struct stat> statOf(const QString& path)
{
    struct stat info { };
    if (::lstat(encoded(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

bool exists(const QString& path) { return statOf(path).has_value(); }

// Best effort: the result of unlink is ignored, and an empty path means there is nothing to
// remove.
void removeQuietly(const QString& path)
{
    if (!path.isEmpty())
        ::unlink(encoded(path).constData());
}

// write may take fewer bytes than it was given. Of 100 bytes it may take 60, and the next round
// then offers the remaining 40 from offset 60. An interrupted call adds 0 and is repeated.
std::optional<QString> writeAllOrFail(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (written < 0 && errno != EINTR)
            return systemError(errno);
        done += std::max<ssize_t>(written, 0);
    }
    return std::nullopt;
}

// One file of a journal found at start, as full paths.
struct JournalEntry {
    QString target;
    QString temporary;
    QString previous; // empty when the target did not exist

    enum class State {
        pending,    // its temporary still waits to be renamed
        applied,    // the new content is in place
        notApplied, // neither: the old content is in place (or its temporary was lost)
    };

    State state() const
    {
        // Looked at first because a rename takes the temporary name away: while that name exists,
        // this entry's rename has not happened.
        if (exists(temporary))
            return State::pending;
        const auto now = statOf(target);
        // Without an earlier file, a target that exists now can only have come from the rename.
        if (previous.isEmpty())
            return now ? State::applied : State::notApplied;
        // The kept link is also missing when the writer died before making it, or when an undo
        // already moved it back. In both cases the old content is in place.
        const auto kept = statOf(previous);
        // The kept link still names the target's own file: nothing was renamed over it.
        if (!now || !kept || (kept->st_dev == now->st_dev && kept->st_ino == now->st_ino))
            return State::notApplied;
        return State::applied;
    }
};

// The entries of a journal, or nullopt when it is not one of ours in full.
std::optional<std::vector<JournalEntry>> readJournal(int fd, const QString& folder, const QStringList& knownTargets)
{
    QByteArray bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Checked before appending, so the buffer never grows past the limit.
        if (got < 0 || bytes.size() + got > kJournalSizeLimit)
            return std::nullopt;
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    const auto document = json::parse(bytes);
    if (!document)
        return std::nullopt;
    std::vector<JournalEntry> entries;
    try {
        for (const Json& file : json::requireArray(json::requiredMember(*document, "files"), "files")) {
            json::requireObject(file, "file");
            const QString target = json::toString(json::requiredMember(file, "target"), "target");
            const QString temporary = json::toString(json::requiredMember(file, "temporary"), "temporary");
            QString previous;
            if (const Json* kept = json::optionalMember(file, "previous"))
                previous = json::toString(*kept, "previous");
            // One unexpected name rejects the whole journal, so recovery renames and deletes only
            // files of the known set. For the target "a.json" the kept name must be exactly
            // ".a.json.previous", and a folder part in it would not match.
            if (!knownTargets.contains(target) || !StagedFile::isTemporaryName(temporary, target)
                || (!previous.isEmpty() && previous != AtomicFileSet::previousName(target)))
                return std::nullopt;
            const QString base = folder + QLatin1Char('/');
            entries.push_back({base + target, base + temporary, previous.isEmpty() ? QString() : base + previous});
        }
    } catch (const JsonDecodeError&) {
        return std::nullopt;
    }
    return entries;
}

// Entries whose temporary is gone were renamed earlier and are skipped, so a run that stopped
// halfway can be repeated.
bool rollForward(const std::vector<JournalEntry>& entries)
{
    for (const JournalEntry& e : entries) {
        if (exists(e.temporary) && ::rename(encoded(e.temporary).constData(), encoded(e.target).constData()) != 0) {
            qCWarning(lcFileSet) << "Could not finish replacing" << nameOf(e.target) << "-" << systemError(errno);
            return false;
        }
    }
    return true;
}

// With a kept link the old file is renamed back; with none recorded, an applied target is new and
// is deleted. Entries that were never replaced stay as they are.
bool rollBack(const std::vector<JournalEntry>& entries)
{
    for (const JournalEntry& e : entries) {
        const bool applied = e.state() == JournalEntry::State::applied;
        int result = 0;
        // If the link and the target still name the same file, rename does nothing and returns 0;
        // recover() removes the leftover link afterwards.
        if (!e.previous.isEmpty() && exists(e.previous))
            result = ::rename(encoded(e.previous).constData(), encoded(e.target).constData());
        else if (e.previous.isEmpty() && applied)
            result = ::unlink(encoded(e.target).constData());
        if (result != 0) {
            qCWarning(lcFileSet) << "Could not put back" << nameOf(e.target) << "-" << systemError(errno);
            return false;
        }
    }
    return true;
}

} // namespace

// An empty `rename` falls back to ::rename. A replacement must return 0 on success and set errno
// on failure, since replaceAll() makes its message from errno.
AtomicFileSet::AtomicFileSet(QString journalPath, Rename rename)
    : journalPath_(std::move(journalPath))
    , folder_(QFileInfo(journalPath_).path())
    , rename_(rename ? std::move(rename) : Rename([](const char* from, const char* to) { return ::rename(from, to); }))
{ }

// "settings.json" gives ".settings.json.previous". readJournal() compares against this same name,
// so changing the pattern makes journals already on disk unreadable.
QString AtomicFileSet::previousName(const QString& targetName)
{
    return QLatin1Char('.') + targetName + QStringLiteral(".previous");
}

// Only queues the file; the folder is checked and the disk touched in stage().
void AtomicFileSet::add(const QString& path, const QByteArray& bytes)
{
    entries_.push_back(Entry{path, bytes, {}, {}});
}

std::optional<AtomicFileSet::Failure> AtomicFileSet::commit()
{
    // The caller may have staged already, so that the slow writing is done before the renames
    // begin.
    if (!staged_) {
        if (auto failure = stage())
            return Failure{*failure, {}};
    }
    // The order matters: the journal records the names findPrevious() chose, and it must exist
    // before the links and renames that recovery may have to clean up. No target has changed yet,
    // so a failure here needs only the journal, links and temporaries removed.
    for (auto step : {&AtomicFileSet::findPrevious, &AtomicFileSet::writeJournal, &AtomicFileSet::keepPrevious}) {
        if (auto failure = (this->*step)()) {
            removeJournal();
            discard();
            return Failure{*failure, {}};
        }
    }
    if (auto failure = replaceAll())
        return failure;
    // The renames must be durable before the journal that would undo them goes.
    PrivateFiles::syncFolder(folder_);
    // The journal goes before the links. If a crash left the journal with only some links gone,
    // recovery would take those entries for not applied and put back just the others, mixing old
    // and new files.
    removeJournal();
    discard();
    return std::nullopt;
}

std::optional<QString> AtomicFileSet::stage()
{
    for (Entry& e : entries_) {
        std::optional<QString> failure;
        // The journal stores bare names and recovery looks for them in its own folder, so a file
        // from elsewhere could not be recovered.
        if (QFileInfo(e.path).path() != folder_) {
            failure = QStringLiteral("%1: not in the folder of %2").arg(nameOf(e.path), nameOf(journalPath_));
        } else {
            // The bytes are moved out of the entry, which frees them early but means that an entry
            // can be staged only once.
            auto staged = StagedFile::write(e.path, std::exchange(e.bytes, QByteArray()));
            if (auto* refused = std::get_if<FileError>(&staged))
                failure = QStringLiteral("%1: %2").arg(nameOf(e.path), refused->text);
            else
                e.staged.emplace(std::move(std::get<StagedFile>(staged)));
        }
        // One failure drops the files staged so far; no target has been touched.
        if (failure) {
            discard();
            return failure;
        }
    }
    staged_ = true;
    return std::nullopt;
}

std::optional<QString> AtomicFileSet::findPrevious()
{
    // Looked at when the renames are about to begin, not when the files were staged.
    for (Entry& e : entries_) {
        e.previous.clear();
        // An empty `previous` records that the target did not exist, so undoing means deleting it.
        // An error other than ENOENT leaves that question open, so the commit stops.
        if (exists(e.path))
            e.previous = folder_ + QLatin1Char('/') + previousName(nameOf(e.path));
        else if (errno != ENOENT)
            return QStringLiteral("%1: %2").arg(nameOf(e.path), systemError(errno));
    }
    return std::nullopt;
}

std::optional<QString> AtomicFileSet::writeJournal()
{
    Json files = Json::array();
    for (const Entry& e : entries_) {
        Json file = Json::object();
        file["target"] = json::fromString(nameOf(e.path));
        file["temporary"] = json::fromString(nameOf(e.staged->temporaryPath()));
        // Left out for a new file; readJournal() turns the absence back into an empty `previous`.
        if (!e.previous.isEmpty())
            file["previous"] = json::fromString(nameOf(e.previous));
        files.push_back(std::move(file));
    }
    Json document = Json::object();
    document["files"] = std::move(files);
    const QByteArray text = JsonWriter::compact(document);

    const auto fail = [this](int error) {
        return QStringLiteral("%1: %2").arg(nameOf(journalPath_), systemError(error));
    };
    // Held locked while the renames run, so that another process never recovers them
    // midway. Another process's journal is waited for; one that it removed meanwhile is
    // left to it and a fresh one made.
    for (;;) {
        // Opened without O_TRUNC, so a journal left by an interrupted run keeps its bytes for the
        // size check below. O_NOFOLLOW refuses a symbolic link under this name.
        FileDescriptor fd(::open(encoded(journalPath_).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.isValid() || ::flock(fd.get(), LOCK_EX) != 0)
            return fail(errno);
        struct stat held { };
        const auto named = statOf(journalPath_);
        // The lock belongs to the opened file, not to its name. If the former holder deleted the
        // journal while this call waited, the inode differs or the name is gone, and the loop
        // starts again.
        if (::fstat(fd.get(), &held) != 0 || !named || named->st_ino != held.st_ino || named->st_dev != held.st_dev)
            continue;
        // Written by a writer that died, and not recovered: its record must not be lost.
        if (held.st_size > 0)
            return QStringLiteral("%1: an earlier replacement was interrupted and could not be finished")
                .arg(nameOf(journalPath_));
        // Kept in the member so that the lock lasts until removeJournal().
        journal_ = std::move(fd);
        break;
    }
    if (::ftruncate(journal_.get(), 0) != 0)
        return fail(errno);
    if (auto failure = writeAllOrFail(journal_.get(), text))
        return QStringLiteral("%1: %2").arg(nameOf(journalPath_), *failure);
    // The journal's bytes, and with the folder sync its name, must reach the disk before the first
    // rename; otherwise a crash could leave replaced files with no record of them.
    if (::fsync(journal_.get()) != 0)
        return fail(errno);
    PrivateFiles::syncFolder(folder_);
    return std::nullopt;
}

std::optional<QString> AtomicFileSet::keepPrevious()
{
    for (Entry& e : entries_) {
        if (e.previous.isEmpty())
            continue;
        removeQuietly(e.previous); // left over from an interrupted run
        // A hard link copies nothing: it gives the old file a second name, which still reaches it
        // after the rename takes over the first.
        if (::link(encoded(e.path).constData(), encoded(e.previous).constData()) != 0)
            return QStringLiteral("%1: %2").arg(nameOf(e.path), systemError(errno));
        // Tells discard() that this link is ours to remove.
        e.linked = true;
    }
    return std::nullopt;
}

std::optional<AtomicFileSet::Failure> AtomicFileSet::replaceAll()
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (rename_(encoded(e.staged->temporaryPath()).constData(), encoded(e.path).constData()) == 0) {
            e.staged->markMoved();
            continue;
        }
        Failure failure{QStringLiteral("%1: %2").arg(nameOf(e.path), systemError(errno)), {}};
        // Put back every file already replaced, newest first.
        for (std::size_t j = i; j-- > 0;) {
            // After a failure at i = 2, j runs through 1 and 0. Entry 2 was not replaced, so it
            // needs no undoing.
            Entry& done = entries_[j];
            const QByteArray target = encoded(done.path);
            // There was no file here before, so putting things back means deleting the new one.
            if (done.previous.isEmpty()) {
                if (::unlink(target.constData()) != 0)
                    failure.unrestored.append(done.path);
            } else if (rename_(encoded(done.previous).constData(), target.constData()) == 0) {
                // The rename used up the link, so discard() has nothing left to remove.
                done.linked = false;
            } else {
                // Keep the old content under its link rather than lose it.
                failure.unrestored.append(done.path);
                done.linked = false;
            }
        }
        PrivateFiles::syncFolder(folder_);
        removeJournal();
        discard();
        return failure;
    }
    return std::nullopt;
}

void AtomicFileSet::removeJournal()
{
    // Without a held journal nothing is deleted, so one that belongs to another writer stays. The
    // name is removed before the lock is released, so a waiting process finds it gone and makes a
    // fresh journal.
    if (journal_.isValid()) {
        removeQuietly(journalPath_);
        journal_.reset();
    }
}

void AtomicFileSet::discard()
{
    // The flag is cleared as it is read, so a second call does nothing more.
    for (Entry& e : entries_) {
        e.staged.reset();
        if (std::exchange(e.linked, false))
            removeQuietly(e.previous);
    }
}

AtomicFileSet::Recovery AtomicFileSet::recover(const QString& journalPath, const QStringList& knownTargets)
{
    const FileDescriptor fd(::open(encoded(journalPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isValid())
        return errno == ENOENT ? Recovery::none : Recovery::failed;
    // Does not wait: a held lock means that another process is working with this journal.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return Recovery::busy;
    struct stat held { };
    const auto named = statOf(journalPath);
    if (::fstat(fd.get(), &held) != 0 || !named || named->st_ino != held.st_ino || named->st_dev != held.st_dev)
        return Recovery::none; // finished and removed by its writer meanwhile

    const QString folder = QFileInfo(journalPath).path();
    const auto entries = readJournal(fd.get(), folder, knownTargets);
    if (!entries) {
        // Its writer died before the journal was complete, so before any rename.
        qCWarning(lcFileSet) << "Removing an incomplete or foreign journal" << nameOf(journalPath);
        removeQuietly(journalPath);
        return Recovery::discarded;
    }
    // Pending and applied entries can both be completed, so one entry that is not applied is
    // enough to turn everything back. With A applied and B pending, B is renamed too; with A
    // applied and B's temporary lost, A gets its old content back.
    bool forward = true;
    for (const JournalEntry& e : *entries)
        forward = forward && e.state() != JournalEntry::State::notApplied;
    // On failure the journal stays in place, so a later call can try again.
    if (!(forward ? rollForward(*entries) : rollBack(*entries)))
        return Recovery::failed;
    PrivateFiles::syncFolder(folder);
    // Removed before the kept links, for the same reason as in commit().
    removeQuietly(journalPath);
    for (const JournalEntry& e : *entries) {
        removeQuietly(e.previous);
        // After a roll back, temporaries that were never renamed are still there.
        removeQuietly(e.temporary);
    }
    qCInfo(lcFileSet) << "Finished an interrupted replacement of" << entries->size() << "files"
                      << (forward ? "forward" : "back");
    return forward ? Recovery::rolledForward : Recovery::rolledBack;
}

} // namespace qm
