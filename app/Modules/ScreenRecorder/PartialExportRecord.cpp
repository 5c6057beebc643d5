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
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <type_traits>
#include <utility>

namespace qm {

namespace {

Q_LOGGING_CATEGORY(lcPartialExports, "quillmoor.recorder")

// A record of a few paths; anything larger is not one of ours.
constexpr off_t recordSizeLimit = 1024 * 1024;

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
    const FileDescriptor unnamed(::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    std::optional<Identity> pending = unnamed.isValid() ? identityOf(unnamed.get()) : std::nullopt;
    for (int n = 0; n < nameTries; ++n) {
        const QString path = partialName(destination, n);
        const QByteArray name = native(QFileInfo(path).fileName());
        if (pending) {
            struct stat there { };
            if (::fstatat(folder.get(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
                continue;
            }
            note(path, *pending);
            const int error = linkUnnamed(folder.get(), unnamed.get(), name);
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
    const FileDescriptor made(
        ::openat(folder, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!made.isValid() && errno == EEXIST) {
        return std::nullopt;
    }
    const std::optional<Identity> identity = made.isValid() ? identityOf(made.get()) : std::nullopt;
    if (!identity) {
        const QString problem = failure(path, errno);
        if (made.isValid()) {
            ::unlinkat(folder, name.constData(), 0);
        }
        return Creation{{}, problem};
    }
    note(path, *identity);
    return Creation{path, std::nullopt};
}

void PartialExportRecord::note(const QString& partPath, const Identity& identity)
{
    const std::lock_guard lock(mutex_);
    loadLocked();
    const auto same = std::find_if(entries_.begin(), entries_.end(),
                                   [&](const Entry& e) { return e.running && e.identity == identity; });
    if (same == entries_.end()) {
        entries_.append(Entry{partPath, identity, true});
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
    entries_.removeIf([](const Entry& e) { return e.running && removeIfOurs(e); });
    if (entries_.size() != before) {
        saveLocked();
    }
}

void PartialExportRecord::removeLeftovers()
{
    const std::lock_guard lock(mutex_);
    loadLocked();
    const qsizetype before = entries_.size();
    entries_.removeIf([](const Entry& e) { return !e.running && removeIfOurs(e); });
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
                        false};
            if (const json::Json* device = json::optionalMember(part, "device")) {
                Identity identity{toNumber<std::uint64_t>(*device, "device"),
                                  toNumber<std::uint64_t>(json::requiredMember(part, "inode"), "inode")};
                if (const json::Json* born = json::optionalMember(part, "born")) {
                    identity.stamp = Identity::Stamp::born;
                    identity.nanoseconds = toNumber<std::int64_t>(*born, "born");
                } else if (const json::Json* changed = json::optionalMember(part, "changed")) {
                    identity.stamp = Identity::Stamp::changed;
                    identity.nanoseconds = toNumber<std::int64_t>(*changed, "changed");
                }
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
            if (entry.identity->stamp != Identity::Stamp::none) {
                part[entry.identity->stamp == Identity::Stamp::born ? "born" : "changed"] =
                    std::to_string(entry.identity->nanoseconds);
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

bool PartialExportRecord::removeIfOurs(const Entry& entry)
{
    const QFileInfo where(entry.path);
    const FileDescriptor folder(
        ::open(native(where.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isValid()) {
        return errno == ENOENT || errno == ENOTDIR;
    }
    const QByteArray name = native(where.fileName());
    struct statx info { };
    if (::statx(folder.get(), name.constData(), AT_SYMLINK_NOFOLLOW, statxWanted, &info) != 0) {
        return errno == ENOENT;
    }
    // In doubt, kept: only a file known to be the one we made goes.
    const bool ours = S_ISREG(info.stx_mode) && info.stx_uid == ::geteuid() && entry.identity
        && entry.identity->stamp != Identity::Stamp::none && identityOf(info) == *entry.identity;
    if (!ours) {
        return true; // not ours any more: left alone and forgotten
    }
    return ::unlinkat(folder.get(), name.constData(), 0) == 0 || errno == ENOENT;
}

std::optional<PartialExportRecord::Identity> PartialExportRecord::identityOf(int file)
{
    struct statx info { };
    if (::statx(file, "", AT_EMPTY_PATH, statxWanted, &info) != 0) {
        return std::nullopt;
    }
    return identityOf(info);
}

PartialExportRecord::Identity PartialExportRecord::identityOf(const struct statx& info)
{
    const bool born = (info.stx_mask & STATX_BTIME) != 0;
    return Identity{static_cast<std::uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor)), info.stx_ino,
                    born ? Identity::Stamp::born : Identity::Stamp::changed,
                    nanoseconds(born ? info.stx_btime : info.stx_ctime)};
}

} // namespace qm
