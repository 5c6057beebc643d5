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
#include <unistd.h>

namespace qm {

namespace {

Q_LOGGING_CATEGORY(lcPartialExports, "quillmoor.recorder")

// A record of a few paths; anything larger is not one of ours.
constexpr off_t recordSizeLimit = 1024 * 1024;

QByteArray native(const QString& path) { return QFile::encodeName(path); }

std::uint64_t toNumber(const json::Json& value, const char* key)
{
    bool ok = false;
    const std::uint64_t number = json::toString(value, key, 20).toULongLong(&ok);
    if (!ok) {
        throw JsonDecodeError(std::string(key) + " is not a number");
    }
    return number;
}

} // namespace

PartialExportRecord::PartialExportRecord(QString path, SetAsideObserver setAside)
    : path_(std::move(path)), setAside_(std::move(setAside))
{ }

void PartialExportRecord::noteUpcoming(const QString& partPath)
{
    const std::lock_guard lock(mutex_);
    loadLocked();
    entries_.append(Entry{partPath, std::nullopt, true});
    saveLocked();
}

std::optional<QString> PartialExportRecord::createNoted(const QString& partPath)
{
    // Created with the user's umask, as every file they save.
    const FileDescriptor fd(
        ::open(native(partPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    struct stat info { };
    if (!fd.isValid() || ::fstat(fd.get(), &info) != 0) {
        return QStringLiteral("%1: %2").arg(partPath, PrivateFiles::systemError(errno));
    }
    const std::lock_guard lock(mutex_);
    loadLocked();
    const Identity identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    const auto running = std::find_if(entries_.begin(), entries_.end(),
                                      [&](const Entry& e) { return e.running && e.path == partPath && !e.identity; });
    if (running == entries_.end()) {
        entries_.append(Entry{partPath, identity, true});
    } else {
        running->identity = identity;
    }
    saveLocked();
    return std::nullopt;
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

void PartialExportRecord::removeAbandoned(const QString& partPath)
{
    const std::lock_guard lock(mutex_);
    loadLocked();
    const auto running =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.running && e.path == partPath; });
    if (running != entries_.end() && removeIfOurs(*running)) {
        entries_.erase(running);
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
    if (loaded_) {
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
                entry.identity = Identity{toNumber(*device, "device"),
                                          toNumber(json::requiredMember(part, "inode"), "inode")};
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
    struct stat info { };
    if (::fstatat(folder.get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT;
    }
    const bool same = entry.identity ? static_cast<std::uint64_t>(info.st_dev) == entry.identity->device
            && static_cast<std::uint64_t>(info.st_ino) == entry.identity->inode
                                     : info.st_size == 0;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || !same) {
        return true; // not ours any more: left alone and forgotten
    }
    return ::unlinkat(folder.get(), name.constData(), 0) == 0 || errno == ENOENT;
}

} // namespace qm
