#include "core/Storage/StagedExportRecord.hpp"

#include "core/Storage/AtomicFile.hpp"
#include "core/Storage/FileRead.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/PrivateFiles.hpp"
#include "core/Storage/SetAside.hpp"
#include "core/Storage/StagedFile.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

Q_LOGGING_CATEGORY(lcStagedExports, "quillmoor.storage")

// A record of a few paths; anything larger is not one of ours.
constexpr qint64 recordSizeLimit = 1024 * 1024;

// Files of exports killed long ago whose folders never came back: the oldest are let go.
constexpr qsizetype leftoversKept = 64;

// Enough for a few partial files of the same name left behind by hand or by a kill.
constexpr int nameTries = 100;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

QString partialName(const QString& destination, int n)
{
    return n == 0 ? destination + QStringLiteral(".part") : QStringLiteral("%1.%2.part").arg(destination).arg(n);
}

QString failure(const QString& path, int error)
{
    return QStringLiteral("%1: %2").arg(path, PrivateFiles::systemError(error));
}

// Gives the unnamed file `unnamed` the name `name` in `folder`, never over another file:
// 0, or errno's value. Through /proc, as linkat's empty path needs a capability.
int linkUnnamed(int folder, int unnamed, const QByteArray& name)
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(unnamed);
    return ::linkat(AT_FDCWD, self.constData(), folder, name.constData(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// A number written as a text: 64 bits, which a JSON number need not hold exactly.
template <typename Number> Number toNumber(const json::Json& value, const char* key)
{
    bool ok = false;
    const QString text = json::toString(value, key, 20);
    const Number number = std::is_signed_v<Number> ? Number(text.toLongLong(&ok)) : Number(text.toULongLong(&ok));
    if (!ok)
        throw JsonDecodeError(std::string(key) + " is not a number");
    return number;
}

std::optional<FileIdentity> identityIn(const json::Json& entry)
{
    const json::Json* device = json::optionalMember(entry, "device");
    if (!device)
        return std::nullopt;
    FileIdentity identity{
        .device = toNumber<std::uint64_t>(*device, "device"),
        .inode = toNumber<std::uint64_t>(json::requiredMember(entry, "inode"), "inode"),
        .born = std::nullopt,
        .generation = std::nullopt,
    };
    if (const json::Json* born = json::optionalMember(entry, "born"))
        identity.born = toNumber<std::int64_t>(*born, "born");
    if (const json::Json* generation = json::optionalMember(entry, "generation"))
        identity.generation = toNumber<std::uint32_t>(*generation, "generation");
    // An earlier version's "changed", the change time, tells nothing: writing the file
    // changes it, and a later file on the inode can share it.
    return identity;
}

void addIdentity(json::Json& entry, const std::optional<FileIdentity>& identity)
{
    if (!identity)
        return;
    entry["device"] = std::to_string(identity->device);
    entry["inode"] = std::to_string(identity->inode);
    if (identity->born)
        entry["born"] = std::to_string(*identity->born);
    if (identity->generation)
        entry["generation"] = std::to_string(*identity->generation);
}

} // namespace

StagedExportRecord::StagedExportRecord(QString path, SetAsideObserver setAside)
    : path_(std::move(path)), setAside_(std::move(setAside))
{ }

std::optional<QString> StagedExportRecord::write(const QString& target, const QByteArray& bytes,
                                                 const std::stop_token& stop)
{
    QString noted;
    std::optional<QString> failure;
    {
        const auto beforeMade = [&](const QString& temporary) {
            noteStaged(target, temporary);
            // A name already taken was not ours to make: not noted any longer.
            if (!noted.isEmpty())
                forget(noted);
            noted = temporary;
        };
        const auto made = [&](const QString& temporary, int file) {
            if (const std::optional<FileIdentity> identity = FileIdentity::of(file))
                noteMade(temporary, *identity);
        };
        auto staged = StagedFile::write(target, bytes, beforeMade, stop, made);
        if (auto* refused = std::get_if<FileError>(&staged))
            failure = refused->text;
        else if (auto moved = std::get<StagedFile>(staged).moveIntoPlace())
            failure = moved->text;
    } // the temporary is gone from here on, renamed or removed
    if (!noted.isEmpty())
        forget(noted);
    return failure;
}

StagedExportRecord::Creation StagedExportRecord::createNoted(const QString& destination)
{
    const QString folderPath = QFileInfo(destination).absolutePath();
    const FileDescriptor folder(::open(native(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid())
        return {{}, failure(folderPath, errno)};
    // Made without a name where the file system allows, and given one only once noted: a
    // kill at any moment leaves nothing at the path that the record does not know. Created
    // with the user's umask, as every file they save.
    const auto unnamed =
        std::make_shared<const FileDescriptor>(::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    std::optional<FileIdentity> pending = unnamed->isValid() ? FileIdentity::of(unnamed->get()) : std::nullopt;
    for (int n = 0; n < nameTries; ++n) {
        const QString path = partialName(destination, n);
        const QByteArray name = native(QFileInfo(path).fileName());
        if (pending) {
            struct stat there { };
            if (::fstatat(folder.get(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0)
                continue;
            note(path, *pending, unnamed);
            const int error = linkUnnamed(folder.get(), unnamed->get(), name);
            if (error == 0)
                return {path, std::nullopt};
            if (error == EEXIST)
                continue;
            // No way to name it (no /proc, say): made under its name instead.
            forgetRunning(*std::exchange(pending, std::nullopt));
        }
        if (std::optional<Creation> made = createNamed(folder.get(), path))
            return *made;
    }
    if (pending)
        forgetRunning(*pending);
    return {{}, failure(partialName(destination, 0), EEXIST)};
}

std::optional<StagedExportRecord::Creation> StagedExportRecord::createNamed(int folder, const QString& path)
{
    const QByteArray name = native(QFileInfo(path).fileName());
    const auto made = std::make_shared<const FileDescriptor>(
        ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!made->isValid() && errno == EEXIST)
        return std::nullopt;
    const std::optional<FileIdentity> identity = made->isValid() ? FileIdentity::of(made->get()) : std::nullopt;
    if (!identity) {
        const QString problem = failure(path, errno);
        if (made->isValid())
            ::unlinkat(folder, name.constData(), 0);
        return Creation{{}, problem};
    }
    note(path, *identity, made);
    return Creation{path, std::nullopt};
}

void StagedExportRecord::note(const QString& partPath, const FileIdentity& identity,
                              std::shared_ptr<const FileDescriptor> held)
{
    const std::lock_guard lock(mutex_);
    loadLocked();
    const auto same = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& e) { return e.running && e.identity == identity; });
    if (same == entries_.end())
        appendLocked(Entry{partPath, std::nullopt, identity, true, std::move(held)});
    else
        same->path = partPath; // the name it was first meant to have was taken meanwhile
    saveLocked();
}

void StagedExportRecord::forgetRunning(const FileIdentity& identity)
{
    const std::lock_guard lock(mutex_);
    entries_.removeIf([&](const Entry& e) { return e.running && e.identity == identity; });
    saveLocked();
}

void StagedExportRecord::noteStaged(const QString& target, const QString& temporary)
{
    const std::lock_guard lock(mutex_);
    loadLocked();
    appendLocked(Entry{temporary, target, std::nullopt, true, nullptr});
    saveLocked();
}

void StagedExportRecord::noteMade(const QString& temporary, const FileIdentity& identity)
{
    const std::lock_guard lock(mutex_);
    const auto made = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& e) { return e.running && e.path == temporary; });
    if (made != entries_.end()) {
        made->identity = identity;
        saveLocked();
    }
}

void StagedExportRecord::appendLocked(Entry entry)
{
    entries_.append(std::move(entry));
    qsizetype leftovers = std::count_if(entries_.cbegin(), entries_.cend(), [](const Entry& e) { return !e.running; });
    entries_.removeIf([&](const Entry& e) { return !e.running && leftovers-- > leftoversKept; });
}

void StagedExportRecord::forget(const QString& partPath)
{
    const std::lock_guard lock(mutex_);
    loadLocked();
    const auto running =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.running && e.path == partPath; });
    if (running != entries_.end()) {
        entries_.erase(running);
        saveLocked();
    }
}

void StagedExportRecord::removeAbandoned()
{
    const std::lock_guard lock(mutex_);
    loadLocked();
    removeLocked(true);
}

void StagedExportRecord::removeLeftovers()
{
    const std::lock_guard lock(mutex_);
    loadLocked();
    removeLocked(false);
    if (path_.isEmpty())
        return;
    const QFileInfo record(path_);
    const QDir folder = record.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (StagedFile::isTemporaryName(name, record.fileName()))
            StagedFile::removeIfStale(folder.filePath(name));
    }
}

void StagedExportRecord::removeLocked(bool running)
{
    const qsizetype before = entries_.size();
    entries_.removeIf([&](const Entry& e) { return e.running == running && removeIfOurs(e) == Look::done; });
    if (entries_.size() != before)
        saveLocked();
}

QStringList StagedExportRecord::notedPaths()
{
    const std::lock_guard lock(mutex_);
    loadLocked();
    QStringList paths;
    for (const Entry& entry : entries_)
        paths.append(entry.path);
    return paths;
}

void StagedExportRecord::loadLocked()
{
    if (loaded_ || path_.isEmpty())
        return;
    loaded_ = true;
    const FileRead read = readBounded(path_, recordSizeLimit, false);
    if (read.outcome == FileRead::Outcome::missing)
        return;
    try {
        const std::optional<json::Json> document =
            read.outcome == FileRead::Outcome::read ? json::parse(read.bytes) : std::nullopt;
        if (!document)
            throw JsonDecodeError("not a JSON file");
        const json::Json& record = json::requireObject(*document, "record");
        const json::Json* temporaries = json::optionalMember(record, "temporaries");
        const json::Json* parts = json::optionalMember(record, "parts");
        if (!temporaries && !parts)
            throw JsonDecodeError("neither temporaries nor parts");
        QList<Entry> noted;
        if (temporaries) {
            for (const json::Json& entry : json::requireArray(*temporaries, "temporaries")) {
                json::requireObject(entry, "temporary");
                noted.append({json::toString(json::requiredMember(entry, "temporary"), "temporary", TextLimits::target),
                              json::toString(json::requiredMember(entry, "target"), "target", TextLimits::target),
                              identityIn(entry), false, nullptr});
            }
        }
        if (parts) {
            for (const json::Json& part : json::requireArray(*parts, "parts")) {
                json::requireObject(part, "part");
                noted.append({json::toString(json::requiredMember(part, "path"), "path", TextLimits::target),
                              std::nullopt, identityIn(part), false, nullptr});
            }
        }
        entries_ = std::move(noted);
    } catch (const JsonDecodeError& error) {
        // Kept for a look and never read again; what it named stays where it is.
        const auto aside = SetAside::move(path_);
        if (const auto* failed = std::get_if<SetAside::Failure>(&aside)) {
            qCWarning(lcStagedExports) << "Could not set aside the unreadable record of exports" << path_ << "-"
                                       << failed->reason;
            return;
        }
        qCWarning(lcStagedExports) << "Set aside the unreadable record of exports as" << std::get<QString>(aside) << "-"
                                   << error.what();
        if (setAside_)
            setAside_(QFileInfo(path_).fileName(), std::get<QString>(aside));
    }
}

void StagedExportRecord::saveLocked()
{
    if (path_.isEmpty())
        return;
    if (entries_.isEmpty()) {
        ::unlink(native(path_).constData());
        return;
    }
    // Each in the shape its kind always had, so that an earlier version reads it too.
    json::Json temporaries = json::Json::array();
    json::Json parts = json::Json::array();
    for (const Entry& entry : entries_) {
        json::Json noted = entry.target
            ? json::Json{{"target", json::fromString(*entry.target)}, {"temporary", json::fromString(entry.path)}}
            : json::Json{{"path", json::fromString(entry.path)}};
        addIdentity(noted, entry.identity);
        (entry.target ? temporaries : parts).push_back(std::move(noted));
    }
    json::Json document = json::Json::object();
    if (!temporaries.empty())
        document["temporaries"] = std::move(temporaries);
    if (!parts.empty())
        document["parts"] = std::move(parts);
    std::optional<FileError> failure = PrivateFiles::ensureFolder(QFileInfo(path_).absolutePath());
    if (!failure)
        failure = AtomicFile::write(path_, JsonWriter::pretty(document));
    // The export goes on; only what a kill leaves could not be found.
    if (failure)
        qCWarning(lcStagedExports) << "Could not note the exports under way in" << path_ << "-" << failure->text;
}

StagedExportRecord::Look StagedExportRecord::removeIfOurs(const Entry& entry)
{
    const QFileInfo where(entry.path);
    if (entry.target) {
        // In doubt, kept: only what has the form we give our temporaries goes.
        const QFileInfo target(*entry.target);
        if (where.path() != target.path() || !StagedFile::isTemporaryName(where.fileName(), target.fileName()))
            return Look::done;
    }
    const FileDescriptor folder(::open(native(where.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Away (a drive not plugged in) or not to be opened now: a later start may look.
    if (!folder.isValid())
        return errno == ENOTDIR ? Look::done : Look::later;
    const QByteArray name = native(where.fileName());
    struct stat info { };
    if (::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Look::done : Look::later;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()
        || (entry.identity
            && (static_cast<std::uint64_t>(info.st_dev) != entry.identity->device
                || static_cast<std::uint64_t>(info.st_ino) != entry.identity->inode)))
        return Look::done; // not ours any more: left alone and forgotten
    const auto unlinkAt = [&] {
        return ::unlinkat(folder.get(), name.constData(), 0) == 0 || errno == ENOENT ? Look::done : Look::later;
    };
    // Held open since it was made, its inode is ours alone.
    if (entry.held)
        return unlinkAt();
    // Not a pipe or a device: it was a regular file a moment ago, and the open is checked
    // against the noted file.
    const FileDescriptor file(
        ::openat(folder.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const std::optional<bool> ours = file.isValid() ? isNotedFile(entry, file.get()) : std::nullopt;
    if (!ours)
        return Look::later;
    if (!*ours)
        return Look::done;
    // A live writer holds its temporary locked until it is renamed or removed; once it is
    // not, a later start looks again.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return Look::later;
    if (const Look look = unlinkAt(); look == Look::later)
        return look;
    qCInfo(lcStagedExports) << "Removed" << entry.path << "left behind by an interrupted export";
    return Look::done;
}

std::optional<bool> StagedExportRecord::isNotedFile(const Entry& entry, int file)
{
    // A temporary is known by its staged name (random, checked before); a partial file's
    // name is anyone's.
    if (!entry.identity)
        return entry.target.has_value();
    const std::optional<FileIdentity> now = FileIdentity::of(file);
    if (!now)
        return std::nullopt;
    if (entry.identity->isDistinct())
        return entry.identity->isSameFile(*now);
    if (!entry.identity->isSameInode(*now))
        return false;
    return entry.target.has_value();
}

} // namespace qm
