#include "app/Modules/ScreenRecorder/PartialExportRecord.hpp"

#include "core/Storage/AtomicFile.hpp"
#include "core/Storage/FileDescriptor.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/PrivateFiles.hpp"
#include "core/Storage/StagedFile.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <nlohmann/json.hpp>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <type_traits>
#include <unistd.h>
#include <utility>

namespace qm {

namespace {

Q_LOGGING_CATEGORY(lcPartialExports, "quillmoor.recorder")

// A record of a few paths; anything larger is not one of ours.
constexpr off_t recordSizeLimit = 1024 * 1024;

// Files of exports killed long ago whose folders never came back: the oldest are let go.
constexpr qsizetype leftoversKept = 64;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// A number written as a text: 64 bits, which a JSON number need not hold exactly.
template <typename Number> Number toNumber(const json::Json& value, const char* key)
{
    bool ok = false;
    const QString text = json::toString(value, key, 20);
    const Number number = std::is_signed_v<Number> ? Number(text.toLongLong(&ok)) : Number(text.toULongLong(&ok));
    if (!ok) {
        throw JsonDecodeError(std::string(key) + " is not a number");
    }
    return number;
}

std::int64_t nanoseconds(const struct statx_timestamp& time)
{
    return time.tv_sec * std::int64_t{1'000'000'000} + time.tv_nsec;
}

constexpr unsigned statxWanted = STATX_BASIC_STATS | STATX_BTIME;

// Whether a noted mark is the one the file has now; none when the file shows none.
template <typename Mark> std::optional<bool> sameMark(const std::optional<Mark>& noted, const std::optional<Mark>& now)
{
    if (!noted) {
        return true;
    }
    if (!now) {
        return std::nullopt;
    }
    return *noted == *now;
}

// Enough for a few partial files of the same name left behind by hand or by a kill.
constexpr int nameTries = 100;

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

} // namespace

PartialExportRecord::PartialExportRecord(QString path, SetAsideObserver setAside)
    : path_(std::move(path)), setAside_(std::move(setAside))
{ }

PartialExportRecord::Creation PartialExportRecord::createNoted(const QString& destination)
{
    const QString folderPath = QFileInfo(destination).absolutePath();
    const FileDescriptor folder(::open(native(folderPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid()) {
        return {{}, failure(folderPath, errno)};
    }
    // Made without a name where the file system allows, and given one only once noted: a
    // kill at any moment leaves nothing at the path that the record does not know. Created
    // with the user's umask, as every file they save.
    const auto unnamed =
        std::make_shared<const FileDescriptor>(::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    std::optional<Identity> pending = unnamed->isValid() ? identityOf(unnamed->get()) : std::nullopt;
    for (int n = 0; n < nameTries; ++n) {
        const QString path = partialName(destination, n);
        const QByteArray name = native(QFileInfo(path).fileName());
        if (pending) {
            struct stat there { };
            if (::fstatat(folder.get(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
                continue;
            }
            note(path, *pending, unnamed);
            const int error = linkUnnamed(folder.get(), unnamed->get(), name);
            if (error == 0) {
                return {path, std::nullopt};
            }
            if (error == EEXIST) {
                continue;
            }
            // No way to name it (no /proc, say): made under its name instead.
            forgetRunning(*std::exchange(pending, std::nullopt));
        }
        if (std::optional<Creation> made = createNamed(folder.get(), path)) {
            return *made;
        }
    }
    if (pending) {
        forgetRunning(*pending);
    }
    return {{}, failure(partialName(destination, 0), EEXIST)};
}

std::optional<PartialExportRecord::Creation> PartialExportRecord::createNamed(int folder, const QString& path)
{
    const QByteArray name = native(QFileInfo(path).fileName());
    const auto made = std::make_shared<const FileDescriptor>(
        ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!made->isValid() && errno == EEXIST) {
        return std::nullopt;
    }
    const std::optional<Identity> identity = made->isValid() ? identityOf(made->get()) : std::nullopt;
    if (!identity) {
        const QString problem = failure(path, errno);
        if (made->isValid()) {
            ::unlinkat(folder, name.constData(), 0);
        }
        return Creation{{}, problem};
    }
    note(path, *identity, made);
    return Creation{path, std::nullopt};
}

void PartialExportRecord::note(const QString& partPath, const Identity& identity,
                               std::shared_ptr<const FileDescriptor> held)
{
    const std::lock_guard lock(mutex_);
    loadLocked();
    const auto same = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& e) { return e.running && e.identity == identity; });
    if (same == entries_.end()) {
        entries_.append(Entry{partPath, identity, true, std::move(held)});
        qsizetype leftovers =
            std::count_if(entries_.cbegin(), entries_.cend(), [](const Entry& e) { return !e.running; });
        entries_.removeIf([&](const Entry& e) { return !e.running && leftovers-- > leftoversKept; });
    } else {
        same->path = partPath; // the name it was first meant to have was taken meanwhile
    }
    saveLocked();
}

void PartialExportRecord::forgetRunning(const Identity& identity)
{
    const std::lock_guard lock(mutex_);
    entries_.removeIf([&](const Entry& e) { return e.running && e.identity == identity; });
    saveLocked();
}

void PartialExportRecord::forget(const QString& partPath)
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

void PartialExportRecord::removeAbandoned()
{
    const std::lock_guard lock(mutex_);
    loadLocked();
    const qsizetype before = entries_.size();
    entries_.removeIf([](const Entry& e) { return e.running && removeIfOurs(e) == Look::done; });
    if (entries_.size() != before) {
        saveLocked();
    }
}

void PartialExportRecord::removeLeftovers()
{
    const std::lock_guard lock(mutex_);
    loadLocked();
    const qsizetype before = entries_.size();
    entries_.removeIf([](const Entry& e) { return !e.running && removeIfOurs(e) == Look::done; });
    if (entries_.size() != before) {
        saveLocked();
    }
    const QFileInfo record(path_);
    const QDir folder = record.dir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (StagedFile::isTemporaryName(name, record.fileName())) {
            StagedFile::removeIfStale(folder.filePath(name));
        }
    }
}

QStringList PartialExportRecord::notedPaths() const
{
    const std::lock_guard lock(mutex_);
    QStringList paths;
    for (const Entry& entry : entries_) {
        paths.append(entry.path);
    }
    return paths;
}

void PartialExportRecord::loadLocked()
{
    if (loaded_ || path_.isEmpty()) {
        return;
    }
    loaded_ = true;
    // Not through a link, and a pipe in its place never holds the open up.
    const FileDescriptor fd(::open(native(path_).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isValid() && errno == ENOENT) {
        return;
    }
    struct stat info { };
    QByteArray bytes;
    if (fd.isValid() && ::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= recordSizeLimit) {
        bytes.resize(static_cast<qsizetype>(info.st_size));
        if (::read(fd.get(), bytes.data(), static_cast<std::size_t>(bytes.size())) != bytes.size()) {
            bytes.clear();
        }
    }
    try {
        const std::optional<json::Json> document = json::parse(bytes);
        if (!document) {
            throw JsonDecodeError("not JSON");
        }
        QList<Entry> noted;
        for (const json::Json& part :
             json::requireArray(json::requiredMember(json::requireObject(*document, "record"), "parts"), "parts")) {
            json::requireObject(part, "part");
            Entry entry{json::toString(json::requiredMember(part, "path"), "path", TextLimits::target), std::nullopt,
                        false, nullptr};
            if (const json::Json* device = json::optionalMember(part, "device")) {
                Identity identity{
                    .device = toNumber<std::uint64_t>(*device, "device"),
                    .inode = toNumber<std::uint64_t>(json::requiredMember(part, "inode"), "inode"),
                    .born = std::nullopt,
                    .generation = std::nullopt,
                };
                if (const json::Json* born = json::optionalMember(part, "born")) {
                    identity.born = toNumber<std::int64_t>(*born, "born");
                }
                if (const json::Json* generation = json::optionalMember(part, "generation")) {
                    identity.generation = toNumber<std::uint32_t>(*generation, "generation");
                }
                // An earlier version's "changed", the change time, tells nothing: writing
                // the file changes it, and a later file on the inode can share it.
                entry.identity = identity;
            }
            noted.append(std::move(entry));
        }
        entries_ = std::move(noted);
    } catch (const JsonDecodeError& error) {
        // Kept for a look and never read again; what it named stays where it is.
        const QString aside = path_ + QStringLiteral(".corrupt");
        if (std::rename(native(path_).constData(), native(aside).constData()) != 0) {
            qCWarning(lcPartialExports) << "Could not set aside the unreadable record of partial exports" << path_
                                        << "-" << error.what();
            return;
        }
        qCWarning(lcPartialExports) << "Set aside the unreadable record of partial exports as" << aside << "-"
                                    << error.what();
        if (setAside_) {
            setAside_(QFileInfo(path_).fileName());
        }
    }
}

void PartialExportRecord::saveLocked()
{
    if (path_.isEmpty()) {
        return;
    }
    if (entries_.isEmpty()) {
        ::unlink(native(path_).constData());
        return;
    }
    json::Json parts = json::Json::array();
    for (const Entry& entry : entries_) {
        json::Json part{{"path", json::fromString(entry.path)}};
        if (entry.identity) {
            part["device"] = std::to_string(entry.identity->device);
            part["inode"] = std::to_string(entry.identity->inode);
            if (entry.identity->born) {
                part["born"] = std::to_string(*entry.identity->born);
            }
            if (entry.identity->generation) {
                part["generation"] = std::to_string(*entry.identity->generation);
            }
        }
        parts.push_back(std::move(part));
    }
    std::optional<QString> failure = PrivateFiles::ensureFolder(QFileInfo(path_).absolutePath());
    if (!failure) {
        failure = AtomicFile::write(path_, JsonWriter::pretty(json::Json{{"parts", std::move(parts)}}));
    }
    if (failure) {
        // The export goes on; only what a crash leaves could not be known.
        qCWarning(lcPartialExports) << "Could not note the partial exports in" << path_ << "-" << *failure;
    }
}

PartialExportRecord::Look PartialExportRecord::removeIfOurs(const Entry& entry)
{
    const QFileInfo where(entry.path);
    const FileDescriptor folder(::open(native(where.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid()) {
        // Away (a drive not plugged in) or not to be opened now: a later start may look.
        return errno == ENOTDIR ? Look::done : Look::later;
    }
    const QByteArray name = native(where.fileName());
    struct stat info { };
    if (::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Look::done : Look::later;
    }
    // In doubt, kept: only a file known to be the one we made goes.
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || !entry.identity
        || static_cast<std::uint64_t>(info.st_dev) != entry.identity->device || info.st_ino != entry.identity->inode) {
        return Look::done; // not ours any more: left alone and forgotten
    }
    if (!entry.held) {
        if (!entry.identity->isDistinct()) {
            return Look::done; // never to be told from a later file: left alone
        }
        // Not a pipe or a device: it was a regular file a moment ago, and the open is
        // checked against the noted file.
        const FileDescriptor file(
            ::openat(folder.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        const std::optional<bool> ours = file.isValid() ? isNotedFile(entry, file.get()) : std::nullopt;
        if (!ours) {
            return Look::later;
        }
        if (!*ours) {
            return Look::done;
        }
    }
    // Held open since it was made, its inode is ours alone.
    return ::unlinkat(folder.get(), name.constData(), 0) == 0 || errno == ENOENT ? Look::done : Look::later;
}

std::optional<bool> PartialExportRecord::isNotedFile(const Entry& entry, int file)
{
    const std::optional<Identity> now = identityOf(file);
    if (!now) {
        return std::nullopt;
    }
    const Identity& noted = *entry.identity;
    if (now->device != noted.device || now->inode != noted.inode) {
        return false;
    }
    const std::optional<bool> born = sameMark(noted.born, now->born);
    const std::optional<bool> generation = sameMark(noted.generation, now->generation);
    if ((born && !*born) || (generation && !*generation)) {
        return false;
    }
    if (!born || !generation) {
        return std::nullopt;
    }
    return true;
}

std::optional<PartialExportRecord::Identity> PartialExportRecord::identityOf(int file)
{
    struct statx info { };
    if (::statx(file, "", AT_EMPTY_PATH, statxWanted, &info) != 0) {
        return std::nullopt;
    }
    Identity identity{
        .device = static_cast<std::uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor)),
        .inode = info.stx_ino,
        .born = std::nullopt,
        .generation = std::nullopt,
    };
    if ((info.stx_mask & STATX_BTIME) != 0) {
        identity.born = nanoseconds(info.stx_btime);
    }
    // Zero where a file system answers without keeping one.
    unsigned int generation = 0;
    if (::ioctl(file, FS_IOC_GETVERSION, &generation) == 0 && generation != 0) {
        identity.generation = generation;
    }
    return identity;
}

} // namespace qm
