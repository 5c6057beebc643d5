#include "core/Storage/PortableStorage.hpp"

#include "core/Brand/AppBrand.hpp"
#include "core/Storage/AtomicFile.hpp"
#include "core/Storage/AtomicFileSet.hpp"
#include "core/Storage/FileRead.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonDocument.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonTextSink.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/PrivateFiles.hpp"
#include "core/Storage/SetAside.hpp"
#include "core/Storage/StagedFile.hpp"
#include "core/Storage/VersionedPayload.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <type_traits>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

Q_LOGGING_CATEGORY(lcStorage, "quillmoor.storage")

using Json = nlohmann::json;

constexpr qint64 kMegabyte = 1024 * 1024;

QString sizeText(qint64 bytes)
{
    return bytes >= kMegabyte ? QStringLiteral("%1 MB").arg(bytes / kMegabyte)
                              : QStringLiteral("%1 KB").arg(bytes / 1024);
}

// Why a file's new content cannot be stored.
struct EncodeFailure {
    StorageError::Kind kind;
    QString reason;
    // Past the file's size limit, rather than a value no save could write.
    bool pastLimit = false;
};

// Why a data file's new content was not saved.
StorageError notSaved(const QString& filename, const EncodeFailure& failure)
{
    return {failure.kind, QStringLiteral("%1 could not be saved: %2.").arg(filename, failure.reason), std::nullopt,
            filename, failure.pastLimit ? StorageError::Cause::tooLarge : StorageError::Cause::other};
}

// The text that `write` writes into `text`: none, and why, when no save could write it.
template <class Write> std::optional<EncodeFailure> encodeInto(JsonTextSink& text, Write& write)
{
    bool encoded = false;
    try {
        encoded = write(text);
    } catch (const JsonEncodeError& error) {
        return EncodeFailure{error.reason() == JsonEncodeError::Reason::tooLong ? StorageError::Kind::tooLarge
                                                                                : StorageError::Kind::encoding,
                             QString::fromUtf8(error.what())};
    }
    if (!encoded)
        return EncodeFailure{StorageError::Kind::encoding, QStringLiteral("it holds a number that is not finite")};
    return std::nullopt;
}

EncodeFailure largerThan(qint64 limit)
{
    return {StorageError::Kind::tooLarge, QStringLiteral("it would be larger than %1").arg(sizeText(limit)), true};
}

// The house text that `write` writes into a sink, within the size limit: what a change must
// fit in to be made.
template <class Write> std::variant<QByteArray, EncodeFailure> encodeText(qint64 limit, Write write)
{
    JsonTextSink text(true);
    if (auto failure = encodeInto(text, write))
        return *failure;
    if (text.size() > limit)
        return largerThan(limit);
    return text.text();
}

// What a save writes: the house text, or, where only that passes the limit, the same without
// the layout's spaces and with slashes as they are. Content taken from a file another program
// wrote tighter than the house layout (hand-written, or "key": value and a bare "/") may be
// larger laid out so while its file is within the limit; what is taken out of it is then
// saved all the same, and the file stays one a load takes. Never more than was taken in:
// no change but a removal is made to a list past the limit in the house layout.
template <class Write> std::variant<QByteArray, EncodeFailure> encodeForSave(qint64 limit, Write write)
{
    auto house = encodeText(limit, write);
    const auto* failure = std::get_if<EncodeFailure>(&house);
    if (!failure || !failure->pastLimit)
        return house;
    JsonTextSink tight(false, false);
    if (auto tightFailure = encodeInto(tight, write))
        return *tightFailure;
    if (tight.size() > limit)
        return largerThan(limit);
    return tight.text();
}

// The house text of the document `build` makes, within the file's size limit.
template <class Build> std::variant<QByteArray, EncodeFailure> encodeFile(qint64 limit, Build build)
{
    return encodeText(limit, [&](JsonSink& out) { return JsonWriter::writeTree(build(), out); });
}

// A folder that could not be made; `filename`, the data file whose save needed it.
StorageError folderError(const FileError& failure, const QString& filename = {})
{
    return {StorageError::Kind::folderCreation, failure.text, std::nullopt, filename,
            StorageError::causeOf(failure.code)};
}

StorageError importError(StorageError::Kind kind, const QString& reason)
{
    return {kind,
            QStringLiteral("The backup could not be imported (%1). Your existing data was left unchanged.").arg(reason),
            std::nullopt};
}

// The document's declared version when it is an object with an integer "schema_version".
std::optional<std::int64_t> declaredVersion(const JsonValue& document)
{
    if (document.kind() != JsonValue::Kind::object)
        return std::nullopt;
    const auto version = json::optionalMember(JsonObject(document), "schema_version");
    if (!version)
        return std::nullopt;
    try {
        return json::toInt64(*version, "schema_version");
    } catch (const JsonDecodeError&) {
        return std::nullopt;
    }
}

OneThingState emptyOneThing()
{
    OneThingState state;
    state.updatedAt = IsoDate::nowUtc();
    return state;
}

template <class T> Json singleDocument(const T& record)
{
    T copy = record;
    copy.schemaVersion = 1;
    return copy.toJson();
}

// Writes a list file's document straight into the text, without a tree of the whole list.
template <class T> auto listWriter(const QList<T>& items, const QDateTime& stamp)
{
    return [&items, stamp](JsonSink& out) { return VersionedPayload<T>{1, stamp, items}.write(out); };
}

template <class T> auto singleWriter(const T& record)
{
    return [&record](JsonSink& out) { return JsonWriter::writeTree(singleDocument(record), out); };
}

// The backup at `source`, read in place and checked whole.
StorageResult<QuillmoorBackup> readBackup(const QString& source)
{
    // The user chose the file: a link to it is followed.
    FileRead read = readBounded(source, PortableStorage::backupSizeLimit, true);
    if (read.outcome == FileRead::Outcome::tooLarge)
        return importError(StorageError::Kind::tooLarge,
                           QStringLiteral("the file is larger than %1, the most a backup may hold")
                               .arg(sizeText(PortableStorage::backupSizeLimit)));
    if (read.outcome != FileRead::Outcome::read)
        return StorageError::fromBackup(PortableStorageError::unreadableBackupFile());
    JsonDocument document(std::move(read.bytes));
    if (!document.isValid())
        return StorageError{StorageError::Kind::decoding,
                            QStringLiteral("The backup file could not be decoded: it is not a JSON document."),
                            std::nullopt};
    // A document of another version may well have another shape: name the version, not the
    // first key that does not fit.
    if (const auto version = declaredVersion(document.root()); version && *version != 1)
        return StorageError::fromBackup(PortableStorageError::unsupportedSchemaVersion(*version));

    QuillmoorBackup backup;
    try {
        backup = QuillmoorBackup::fromJson(document.root());
    } catch (const std::exception& error) {
        return StorageError{
            StorageError::Kind::decoding,
            QStringLiteral("The backup file could not be decoded: %1").arg(QString::fromUtf8(error.what())),
            std::nullopt};
    }
    if (backup.schemaVersion != 1)
        return StorageError::fromBackup(PortableStorageError::unsupportedSchemaVersion(backup.schemaVersion));
    return backup;
}
} // namespace

PortableStorage::PortableStorage(QString baseURL)
    : baseURL_(std::move(baseURL))
    , stagedExports_(filePath(stagedExportsFilename),
                     [this](const QString& filename, const QString& keptAt) { reportSetAside(filename, keptAt); })
{ }

const std::array<QString, 9>& PortableStorage::dataFilenames()
{
    static const std::array<QString, 9> names = {
        appSettingsFilename, tesselPresetsFilename, quickLinksFilename,    snippetsFilename,        workspacesFilename,
        quickNotesFilename,  oneThingFilename,      currencyCacheFilename, worldClockZonesFilename,
    };
    return names;
}

qint64 PortableStorage::fileSizeLimit(const QString& filename)
{
    // Far above what use makes of each (a thousand quick links take 300 KB), and all nine
    // together, a backup of them all stays under the backup limit. The One Thing and the
    // seven note pages hold whatever their fields take, even at six bytes a character (a
    // control character is written "\u0001"); the lists have no set length, so their
    // editors refuse a change that would pass the limit (fitsInFile).
    if (filename == oneThingFilename)
        return 64 * 1024;
    if (filename == appSettingsFilename || filename == currencyCacheFilename)
        return kMegabyte;
    if (filename == tesselPresetsFilename || filename == worldClockZonesFilename)
        return 2 * kMegabyte;
    if (filename == quickLinksFilename || filename == workspacesFilename)
        return 8 * kMegabyte;
    if (filename == quickNotesFilename)
        return 48 * kMegabyte;
    return 16 * kMegabyte; // snippets, whose texts may be long
}

QString PortableStorage::fileSizeLimitText(const QString& filename) { return sizeText(fileSizeLimit(filename)); }

QString PortableStorage::filePath(const QString& filename) const
{
    return QDir::cleanPath(baseURL_ + QLatin1Char('/') + filename);
}

void PortableStorage::setImportRename(AtomicFileSet::Rename rename)
{
    std::lock_guard guard(lock_);
    importRename_ = std::move(rename);
}

void PortableStorage::setBeforeDecode(BeforeDecode hook) { beforeDecode_ = std::move(hook); }

// ---- start-up repairs

void PortableStorage::prepareLocked() const
{
    if (std::exchange(prepared_, true) || !QFileInfo(baseURL_).isDir())
        return;
    PrivateFiles::makePrivate(baseURL_);
    checkFolderLocked();

    QStringList names;
    for (const QString& name : dataFilenames())
        names.append(name);
    const auto recovery = AtomicFileSet::recover(filePath(importJournalFilename), names);
    if (recovery == AtomicFileSet::Recovery::busy || recovery == AtomicFileSet::Recovery::failed)
        return; // its temporaries and kept links are still needed

    // Only the store's own temporaries: of the data files and of their set-aside copies.
    QStringList owners = names;
    for (const QString& name : names)
        owners.append(name + corruptSuffix);
    const QStringList present = QDir(baseURL_).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& entry : present) {
        bool ours = false;
        for (const QString& name : names)
            ours = ours || entry == AtomicFileSet::previousName(name);
        for (const QString& owner : owners)
            ours = ours || StagedFile::isTemporaryName(entry, owner);
        if (ours && StagedFile::removeIfStale(filePath(entry)))
            qCInfo(lcStorage) << "Removed" << entry << "left behind by an interrupted save";
    }
    for (const QString& name : names) {
        setAsideLinkLocked(name);
        PrivateFiles::makePrivate(filePath(name));
    }
}

void PortableStorage::checkFolderLocked() const
{
    if (PrivateFiles::ownerDenies(baseURL_, W_OK | X_OK)) {
        qCWarning(lcStorage) << "The data folder" << baseURL_ << "does not let Quillmoor write in it";
        reportLocked(baseURL_, StorageProblem::Kind::folderNotWritable);
    }
}

void PortableStorage::setAsideLinkLocked(const QString& filename) const
{
    // The link itself moves; whatever it points to is never read or written. Only a link
    // still there: a save may have put its file in the link's place since it was found.
    const QString path = filePath(filename);
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return;
    const auto aside = SetAside::move(path);
    if (const auto* failed = std::get_if<SetAside::Failure>(&aside)) {
        qCWarning(lcStorage) << "Could not set aside the symbolic link" << path << "-" << failed->reason;
        return;
    }
    qCWarning(lcStorage) << "Set aside the symbolic link" << path << "as" << std::get<QString>(aside);
    reportSetAsideLocked(filename, std::get<QString>(aside));
}

void PortableStorage::reportLocked(const StorageProblem& problem) const
{
    // Each file set aside is another copy of the user's, said each time; what stands in the
    // way of a file is said once a run, as every load of it meets it again.
    if (problem.kind != StorageProblem::Kind::setAside && !reported_.emplace(problem.kind, problem.filename).second)
        return;
    if (problemObserver_)
        problemObserver_(problem);
}

void PortableStorage::reportLocked(const QString& key, StorageProblem::Kind kind) const
{
    reportLocked(StorageProblem{kind, key});
}

void PortableStorage::reportSetAsideLocked(const QString& filename, const QString& keptAt) const
{
    reportLocked(StorageProblem::setAside(filename, QFileInfo(keptAt).fileName()));
}

void PortableStorage::setProblemObserver(ProblemObserver observer) { problemObserver_ = std::move(observer); }

void PortableStorage::reportSetAside(const QString& filename, const QString& keptAt) const
{
    std::lock_guard guard(lock_);
    reportSetAsideLocked(filename, keptAt);
}

// ---- generic load and save

std::optional<QByteArray> PortableStorage::readBytes(const QString& filename, FileStamp& stamp,
                                                     const std::optional<FileStamp>& unlessStill, bool* unchanged,
                                                     bool forSave) const
{
    using Outcome = FileRead::Outcome;
    std::optional<FileStamp> undecodable;
    {
        std::lock_guard guard(lock_);
        prepareLocked();
        if (const auto found = undecodable_.constFind(filename); found != undecodable_.cend())
            undecodable = *found;
    }
    // Outside the lock: no load, of this file or another, waits for this one's disk.
    // A file already found undecodable and set aside gives the same again: not read twice.
    FileRead read = readBounded(filePath(filename), fileSizeLimit(filename), false,
                                undecodable ? undecodable : unlessStill);
    if (read.outcome == Outcome::unchanged) {
        if (!undecodable && unchanged)
            *unchanged = true;
        return std::nullopt;
    }
    if (filename == appSettingsFilename) {
        std::lock_guard guard(lock_);
        settingsSeen_ = read.outcome == Outcome::read ? std::optional(read.stamp) : std::nullopt;
    }
    if (undecodable || (read.outcome != Outcome::read && read.outcome != Outcome::missing)) {
        std::lock_guard guard(lock_);
        // Another file now, judged afresh (unless a load beside this one judged it already).
        if (const auto found = undecodable_.constFind(filename); found != undecodable_.cend() && *found == undecodable)
            undecodable_.remove(filename);
        noteUnreadLocked(filename, read, forSave);
    }
    if (read.outcome != Outcome::read)
        return std::nullopt;
    stamp = read.stamp;
    return std::move(read.bytes);
}

namespace {

// Whether the name still holds the file `stamp` stamps (a link in its place not followed).
bool holdsStill(const QString& path, const FileStamp& stamp)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && FileStamp::of(info) == stamp;
}

} // namespace

void PortableStorage::noteUnreadLocked(const QString& filename, const FileRead& read, bool forSave) const
{
    using Outcome = FileRead::Outcome;
    const QString path = filePath(filename);
    switch (read.outcome) {
    case Outcome::read:
    case Outcome::missing:
    case Outcome::unchanged:
        break;
    case Outcome::tooLarge: {
        // Moved rather than copied: reading it whole is what the limit avoids. Only the file
        // found so: what a save put in its place since is another file.
        if (!holdsStill(path, read.stamp))
            break;
        qCWarning(lcStorage) << "Setting aside" << filename << "- larger than" << sizeText(fileSizeLimit(filename));
        const auto aside = SetAside::move(path);
        if (const auto* failed = std::get_if<SetAside::Failure>(&aside))
            qCWarning(lcStorage) << "Could not set aside" << filename << "-" << failed->reason;
        else
            reportSetAsideLocked(filename, std::get<QString>(aside));
        break;
    }
    case Outcome::link:
        setAsideLinkLocked(filename);
        break;
    // Before a save, nothing is in use that this read gave: the save tells of what it meets.
    case Outcome::notAFile:
        if (forSave)
            break;
        qCWarning(lcStorage) << path << "is not a regular file; the built-in defaults are used";
        reportLocked(filename, StorageProblem::Kind::notAFile);
        break;
    case Outcome::forbidden:
    case Outcome::failed:
        if (forSave)
            break;
        qCWarning(lcStorage) << path << "cannot be read -" << PrivateFiles::systemError(read.error)
                             << "; the built-in defaults are used and the file is left as it is";
        reportLocked(filename, StorageProblem::Kind::unreadable);
        break;
    }
}

namespace {

// What stands at `path` now, not followed; none when nothing does.
std::optional<FileStamp> stampOf(const QString& path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileStamp::of(info);
}

// Not one written in the last second: written again within the same tick of the clock, at
// the same size, it could keep its stamp.
bool settled(const FileStamp& stamp)
{
    constexpr qint64 second = 1'000'000'000;
    return stamp.modified < QDateTime::currentMSecsSinceEpoch() * 1'000'000 - second;
}

} // namespace

template <class Decode>
auto PortableStorage::loadDocument(const QString& filename, Decode decode, std::optional<FileStamp>* seen,
                                   bool* unchanged, bool forSave) const
{
    using Value = decltype(decode(std::declval<JsonValue>()));
    FileStamp stamp;
    const std::optional<QByteArray> bytes =
        readBytes(filename, stamp, seen ? *seen : std::optional<FileStamp>(), unchanged, forSave);
    if (seen && !(unchanged && *unchanged))
        seen->reset();
    if (!bytes)
        return std::optional<Value>();
    if (beforeDecode_)
        beforeDecode_(filename);
    QString reason;
    // Read in place, outside the store's lock: what a file holds is built as records, never
    // as a tree of it, and a load of another file (the UI thread's) never waits for it.
    if (JsonDocument document(*bytes, fileSizeLimit(filename)); document.isValid()) {
        try {
            std::optional<Value> decoded(decode(document.root()));
            if (seen && settled(stamp))
                *seen = stamp;
            return decoded;
        } catch (const JsonDecodeError& error) {
            reason = QString::fromStdString(error.what());
        } catch (const nlohmann::json::exception& error) {
            reason = QString::fromStdString(error.what());
        }
    } else {
        reason = QStringLiteral("not a JSON document");
    }
    setAsideUndecodable(filename, *bytes, stamp, reason);
    return std::optional<Value>();
}

void PortableStorage::setAsideUndecodable(const QString& filename, const QByteArray& bytes, const FileStamp& stamp,
                                          const QString& reason) const
{
    const std::pair<FileStamp, std::size_t> found(stamp, qHash(bytes));
    {
        std::lock_guard guard(lock_);
        // Two loads that read it side by side, or one again before it is settled, copy it once.
        if (const auto copied = copiedAside_.constFind(filename); copied != copiedAside_.cend() && *copied == found)
            return;
        copiedAside_.insert(filename, found);
        if (settled(stamp))
            undecodable_.insert(filename, stamp);
    }
    qCWarning(lcStorage) << "Setting aside undecodable" << filename << "-" << reason;
    // The copy is written outside the lock: a load of another file does not wait for the disk.
    const auto kept = SetAside::copy(filePath(filename), bytes);
    std::lock_guard guard(lock_);
    if (const auto* failed = std::get_if<SetAside::Failure>(&kept))
        qCWarning(lcStorage) << "Could not set aside" << filename << "-" << failed->reason;
    else
        reportSetAsideLocked(filename, std::get<QString>(kept));
}

template <class T> std::optional<T> PortableStorage::loadSingle(const QString& filename) const
{
    if (std::optional<T> kept = unwritten<T>(filename))
        return kept;
    return loadDocument(filename, [](const JsonValue& document) {
        if constexpr (std::is_same_v<T, AppSettings>)
            return AppSettings::fromFileJson(document);
        else
            return T::fromJson(document);
    });
}

template <class T>
std::optional<QList<T>> PortableStorage::loadList(const QString& filename, SeenFile* seen, bool* unchanged) const
{
    // What waits to be written is newer than the file.
    if (std::optional<QList<T>> kept = unwritten<QList<T>>(filename, seen, unchanged))
        return kept;
    if (unchanged && *unchanged)
        return std::nullopt;
    return loadDocument(
        filename, [](const JsonValue& document) { return VersionedPayload<T>::fromJson(document).items; },
        seen ? &seen->read : nullptr, unchanged);
}

template <class T>
std::optional<QList<T>> PortableStorage::loadListIfChanged(const QString& filename, SeenFile& seen,
                                                           const std::function<QList<T>()>& fallback) const
{
    bool unchanged = false;
    std::optional<QList<T>> items = loadList<T>(filename, &seen, &unchanged);
    if (unchanged)
        return std::nullopt;
    return items ? std::move(items) : std::optional(fallback());
}

template <class T>
std::optional<StorageError> PortableStorage::writeContent(const QString& filename, const T& record,
                                                          std::optional<FileStamp>* written)
{
    auto bytes = encodeForSave(fileSizeLimit(filename), singleWriter(record));
    if (auto* failure = std::get_if<EncodeFailure>(&bytes))
        return notSaved(filename, *failure);
    return writeFile(filename, std::get<QByteArray>(bytes), written);
}

template <class T>
std::optional<StorageError> PortableStorage::writeContent(const QString& filename, const QList<T>& items,
                                                          std::optional<FileStamp>* written)
{
    // Written straight into the text: no tree of a thousand records is built and torn down.
    const VersionedPayload<T> payload{1, IsoDate::nowUtc(), items};
    auto bytes = encodeForSave(fileSizeLimit(filename), [&](JsonSink& out) { return payload.write(out); });
    if (auto* failure = std::get_if<EncodeFailure>(&bytes))
        return notSaved(filename, *failure);
    return writeFile(filename, std::get<QByteArray>(bytes), written);
}

template <class Content>
std::optional<StorageError> PortableStorage::saveNow(const QString& filename, const Content& content)
{
    const std::uint64_t version = keepUnwritten(filename, {});
    std::optional<StorageError> result;
    writer_.writeNow(filename, [&] {
        result = observed(filename, writeContent(filename, content), false);
        return true;
    });
    // The file holds this content now, or its caller keeps it: what waited was older.
    forgetUnwritten(filename, version, true);
    return result;
}

template <class Content>
std::uint64_t PortableStorage::saveLater(const QString& filename, Content content, Written written)
{
    const std::uint64_t version = keepUnwritten(filename, content);
    writer_.submit(filename, [this, filename, content = std::move(content), version, written = std::move(written),
                              tried = false]() mutable {
        std::optional<FileStamp> stamp;
        const std::optional<StorageError> error =
            observed(filename, writeContent(filename, content, &stamp), std::exchange(tried, true));
        if (!error)
            noteWritten(filename, version, stamp);
        if (written)
            written(error);
        // Only what the disk refused may be written later: an encoding fails alike every time.
        return !error || !error->mayBeSavedLater();
    });
    return version;
}

template <class Content>
std::optional<Content> PortableStorage::unwritten(const QString& filename, SeenFile* seen, bool* unchanged) const
{
    std::lock_guard guard(unwrittenLock_);
    const auto found = unwritten_.find(filename);
    if (found == unwritten_.end() || !found->second.first.has_value()) {
        if (seen && seen->saved != 0) {
            // The caller's own save is written: the file is held against the one it made.
            const auto last = written_.find(filename);
            if (last != written_.end() && last->second.first == seen->saved)
                *seen = SeenFile::ofRead(last->second.second);
            else
                seen->reset();
        }
        return std::nullopt;
    }
    const std::uint64_t version = found->second.second;
    if (seen && seen->saved == version) {
        // What waits is what the caller gave.
        if (unchanged)
            *unchanged = true;
        return std::nullopt;
    }
    if (seen)
        *seen = SeenFile::ofSave(version);
    return std::any_cast<const Content&>(found->second.first);
}

std::uint64_t PortableStorage::keepUnwritten(const QString& filename, std::any content)
{
    // A list let go here may be the last copy of a long one: freed once the lock is let go.
    std::any replaced;
    std::lock_guard guard(unwrittenLock_);
    const std::uint64_t version = ++versions_;
    if (content.has_value()) {
        auto& kept = unwritten_[filename];
        replaced = std::exchange(kept.first, std::move(content));
        kept.second = version;
    }
    return version;
}

void PortableStorage::forgetUnwritten(const QString& filename, std::uint64_t version, bool older)
{
    std::any forgotten;
    std::lock_guard guard(unwrittenLock_);
    const auto found = unwritten_.find(filename);
    if (found != unwritten_.end() && (older ? found->second.second < version : found->second.second == version)) {
        forgotten = std::move(found->second.first);
        unwritten_.erase(found);
    }
}

void PortableStorage::noteWritten(const QString& filename, std::uint64_t version, const std::optional<FileStamp>& stamp)
{
    std::any forgotten;
    // One step: a load sees the save waiting, or the file it made, never neither.
    std::lock_guard guard(unwrittenLock_);
    const auto found = unwritten_.find(filename);
    if (found != unwritten_.end() && found->second.second == version) {
        forgotten = std::move(found->second.first);
        unwritten_.erase(found);
    }
    if (stamp)
        written_[filename] = {version, *stamp};
    else
        written_.erase(filename);
}

void PortableStorage::flushSaves() { writer_.flush(); }

std::vector<StorageError> PortableStorage::unsavedChanges() const
{
    QStringList waiting;
    {
        std::lock_guard guard(unwrittenLock_);
        for (const auto& [filename, content] : unwritten_)
            if (content.first.has_value())
                waiting.append(filename);
    }
    std::vector<StorageError> unsaved;
    for (const QString& filename : std::as_const(waiting))
        if (std::optional<StorageError> failure = saveFailures_.failure(filename))
            unsaved.push_back(std::move(*failure));
    return unsaved;
}

template <class Content> bool PortableStorage::fitsInFile(const QString& filename, const Content& content) const
{
    const qint64 limit = fileSizeLimit(filename);
    std::variant<QByteArray, EncodeFailure> bytes;
    if constexpr (requires { typename Content::value_type; }) {
        const VersionedPayload<typename Content::value_type> payload{1, IsoDate::nowUtc(), content};
        bytes = encodeText(limit, [&](JsonSink& out) { return payload.write(out); });
    } else {
        bytes = encodeFile(limit, [&] { return singleDocument(content); });
    }
    const auto* failure = std::get_if<EncodeFailure>(&bytes);
    return !failure || failure->kind != StorageError::Kind::tooLarge;
}

template bool PortableStorage::fitsInFile(const QString&, const AppSettings&) const;
template bool PortableStorage::fitsInFile(const QString&, const QList<TesselPreset>&) const;
template bool PortableStorage::fitsInFile(const QString&, const QList<QuickLinkItem>&) const;
template bool PortableStorage::fitsInFile(const QString&, const QList<TextSnippet>&) const;
template bool PortableStorage::fitsInFile(const QString&, const QList<WorkspaceProfile>&) const;
template bool PortableStorage::fitsInFile(const QString&, const QList<WorldClockZone>&) const;

std::optional<StorageError> PortableStorage::observed(const QString& filename, std::optional<StorageError> result,
                                                     bool retry)
{
    saveFailures_.note(filename, result);
    // Outside the lock: the observer may read the store again.
    if (saveObserver_)
        saveObserver_({filename, result, retry});
    return result;
}

void PortableStorage::setSaveObserver(SaveObserver observer) { saveObserver_ = std::move(observer); }

std::optional<StorageError> PortableStorage::writeFile(const QString& filename, const QByteArray& bytes,
                                                       std::optional<FileStamp>* written)
{
    if (filename == appSettingsFilename)
        setAsideSettingsWrittenElsewhere();
    {
        std::lock_guard guard(lock_);
        prepareLocked();
        if (auto failure = PrivateFiles::ensureFolder(baseURL_))
            return folderError(*failure, filename);
    }
    // Outside the store's lock: a load of another file never waits for this one's disk.
    std::shared_lock replacing(replacing_);
    // The system's reason ("Permission denied") ends no sentence: this one does, as the
    // toast that shows it goes on with another.
    if (auto failure = AtomicFile::write(filePath(filename), bytes, written))
        return StorageError{StorageError::Kind::write,
                            QStringLiteral("%1 could not be saved: %2.").arg(filename, failure->text), std::nullopt,
                            filename, StorageError::causeOf(failure->code)};
    if (filename == appSettingsFilename) {
        std::lock_guard guard(lock_);
        settingsSeen_ = stampOf(filePath(filename));
    }
    return std::nullopt;
}

void PortableStorage::setAsideSettingsWrittenElsewhere() const
{
    std::optional<FileStamp> seen;
    {
        std::lock_guard guard(lock_);
        seen = settingsSeen_;
    }
    // Not read at all while it is still the file last read or written (an fstat).
    bool unchanged = false;
    (void)loadDocument(appSettingsFilename, &AppSettings::fromFileJson, &seen, &unchanged, true);
}

// ---- the nine files

AppSettings PortableStorage::loadAppSettings() const
{
    if (auto settings = loadSingle<AppSettings>(appSettingsFilename))
        return std::move(*settings);
    return AppSettings();
}

std::optional<StorageError> PortableStorage::saveAppSettings(const AppSettings& settings)
{
    return saveNow(appSettingsFilename, settings);
}

void PortableStorage::saveAppSettingsLater(AppSettings settings, Written written)
{
    // As the file will hold it.
    settings.schemaVersion = 1;
    saveLater(appSettingsFilename, std::move(settings), std::move(written));
}

OneThingState PortableStorage::loadOneThing() const
{
    if (auto state = loadSingle<OneThingState>(oneThingFilename))
        return std::move(*state);
    return emptyOneThing();
}

std::optional<StorageError> PortableStorage::saveOneThing(const OneThingState& state)
{
    return saveNow(oneThingFilename, state);
}

void PortableStorage::saveOneThingLater(OneThingState state, Written written)
{
    // As the file will hold it.
    state.schemaVersion = 1;
    saveLater(oneThingFilename, std::move(state), std::move(written));
}

CurrencyCache PortableStorage::loadCurrencyCache() const
{
    if (auto cache = loadSingle<CurrencyCache>(currencyCacheFilename))
        return std::move(*cache);
    return CurrencyCache::offlineFallback();
}

std::optional<StorageError> PortableStorage::saveCurrencyCache(const CurrencyCache& cache)
{
    return saveNow(currencyCacheFilename, cache);
}

void PortableStorage::saveCurrencyCacheLater(CurrencyCache cache, Written written)
{
    // As the file will hold it.
    cache.schemaVersion = 1;
    saveLater(currencyCacheFilename, std::move(cache), std::move(written));
}

QList<TesselPreset> PortableStorage::loadTesselPresets() const
{
    return loadList<TesselPreset>(tesselPresetsFilename).value_or(TesselPreset::defaultPresets());
}

std::optional<QList<TesselPreset>> PortableStorage::loadTesselPresetsIfChanged(SeenFile& seen) const
{
    return loadListIfChanged<TesselPreset>(tesselPresetsFilename, seen, &TesselPreset::defaultPresets);
}

std::optional<StorageError> PortableStorage::saveTesselPresets(const QList<TesselPreset>& presets)
{
    return saveNow(tesselPresetsFilename, presets);
}

SeenFile PortableStorage::saveTesselPresetsLater(QList<TesselPreset> presets, Written written)
{
    return SeenFile::ofSave(saveLater(tesselPresetsFilename, std::move(presets), std::move(written)));
}

QList<QuickLinkItem> PortableStorage::loadQuickLinks() const
{
    return loadList<QuickLinkItem>(quickLinksFilename).value_or(QuickLinkItem::defaultItems());
}

std::optional<QList<QuickLinkItem>> PortableStorage::loadQuickLinksIfChanged(SeenFile& seen) const
{
    return loadListIfChanged<QuickLinkItem>(quickLinksFilename, seen, &QuickLinkItem::defaultItems);
}

std::optional<StorageError> PortableStorage::saveQuickLinks(const QList<QuickLinkItem>& items)
{
    return saveNow(quickLinksFilename, items);
}

SeenFile PortableStorage::saveQuickLinksLater(QList<QuickLinkItem> items, Written written)
{
    return SeenFile::ofSave(saveLater(quickLinksFilename, std::move(items), std::move(written)));
}

QList<TextSnippet> PortableStorage::loadSnippets() const
{
    return loadList<TextSnippet>(snippetsFilename).value_or(TextSnippet::defaultSnippets());
}

std::optional<QList<TextSnippet>> PortableStorage::loadSnippetsIfChanged(SeenFile& seen) const
{
    return loadListIfChanged<TextSnippet>(snippetsFilename, seen, &TextSnippet::defaultSnippets);
}

std::optional<StorageError> PortableStorage::saveSnippets(const QList<TextSnippet>& snippets)
{
    return saveNow(snippetsFilename, snippets);
}

SeenFile PortableStorage::saveSnippetsLater(QList<TextSnippet> snippets, Written written)
{
    return SeenFile::ofSave(saveLater(snippetsFilename, std::move(snippets), std::move(written)));
}

QList<WorkspaceProfile> PortableStorage::loadWorkspaces() const
{
    return loadList<WorkspaceProfile>(workspacesFilename).value_or(QList<WorkspaceProfile>());
}

std::optional<QList<WorkspaceProfile>>
PortableStorage::loadWorkspacesIfChanged(SeenFile& seen) const
{
    return loadListIfChanged<WorkspaceProfile>(workspacesFilename, seen, [] { return QList<WorkspaceProfile>(); });
}

std::optional<StorageError> PortableStorage::saveWorkspaces(const QList<WorkspaceProfile>& profiles)
{
    return saveNow(workspacesFilename, profiles);
}

SeenFile PortableStorage::saveWorkspacesLater(QList<WorkspaceProfile> profiles, Written written)
{
    return SeenFile::ofSave(saveLater(workspacesFilename, std::move(profiles), std::move(written)));
}

QList<QuickNotePage> PortableStorage::loadQuickNotes() const
{
    return loadList<QuickNotePage>(quickNotesFilename).value_or(QuickNotePage::defaultPages());
}

std::optional<QList<QuickNotePage>> PortableStorage::loadQuickNotesIfChanged(SeenFile& seen) const
{
    return loadListIfChanged<QuickNotePage>(quickNotesFilename, seen, &QuickNotePage::defaultPages);
}

std::optional<StorageError> PortableStorage::saveQuickNotes(const QList<QuickNotePage>& pages)
{
    return saveNow(quickNotesFilename, pages);
}

SeenFile PortableStorage::saveQuickNotesLater(QList<QuickNotePage> pages, Written written)
{
    return SeenFile::ofSave(saveLater(quickNotesFilename, std::move(pages), std::move(written)));
}

QList<WorldClockZone> PortableStorage::loadWorldClockZones() const
{
    return loadList<WorldClockZone>(worldClockZonesFilename).value_or(WorldClockZone::defaultZones());
}

std::optional<QList<WorldClockZone>> PortableStorage::loadWorldClockZonesIfChanged(SeenFile& seen) const
{
    return loadListIfChanged<WorldClockZone>(worldClockZonesFilename, seen, &WorldClockZone::defaultZones);
}

std::optional<StorageError> PortableStorage::saveWorldClockZones(const QList<WorldClockZone>& zones)
{
    return saveNow(worldClockZonesFilename, zones);
}

SeenFile PortableStorage::saveWorldClockZonesLater(QList<WorldClockZone> zones, Written written)
{
    return SeenFile::ofSave(saveLater(worldClockZonesFilename, std::move(zones), std::move(written)));
}

// ---- backup

QString PortableStorage::defaultBackupFilename(const QDateTime& when)
{
    // Local wall-clock time, ASCII digits whatever the user's locale.
    return AppBrand::codename + QLatin1Char('-')
        + QLocale::c().toString(when.toLocalTime(), QStringLiteral("yyyy-MM-dd-HHmmss"))
        + AppBrand::backupFileExtension;
}

QString PortableStorage::backupDestination(const QString& chosen)
{
    if (chosen.endsWith(AppBrand::backupFileExtension) || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;
    return chosen + AppBrand::backupFileExtension;
}

StorageResult<QString> PortableStorage::exportBackup(AppSettings settings, const std::optional<QString>& destination)
{
    const std::stop_token stop = exportsEnd_.get_token();
    const StorageError ended{StorageError::Kind::write,
                             QStringLiteral("The backup was not written: the program is ending."), std::nullopt};
    QuillmoorBackup backup;
    backup.exportedAt = IsoDate::nowUtc();
    backup.platform = QuillmoorBackup::currentPlatform;
    // As the settings file would hold it.
    settings.schemaVersion = 1;
    backup.appSettings = std::move(settings);
    // Gathered file by file while the program goes on; what is gathered is only in memory,
    // so the program's end stops it between two files and waits for nothing.
    const std::array<std::function<void()>, 8> gathering = {
        [&] { backup.tesselPresets = loadTesselPresets(); },
        [&] { backup.quickLinks = loadQuickLinks(); },
        [&] { backup.snippets = loadSnippets(); },
        [&] { backup.workspaces = loadWorkspaces(); },
        [&] { backup.quickNotes = loadQuickNotes(); },
        [&] { backup.oneThing = loadOneThing(); },
        [&] { backup.currencyCache = loadCurrencyCache(); },
        [&] { backup.worldClockZones = loadWorldClockZones(); },
    };
    for (const auto& gather : gathering) {
        if (stop.stop_requested())
            return ended;
        gather();
    }

    // An export that an import would refuse is no backup.
    auto bytes = encodeForSave(backupSizeLimit, [&](JsonSink& out) { return backup.write(out); });
    if (auto* failure = std::get_if<EncodeFailure>(&bytes))
        return StorageError{failure->kind, QStringLiteral("The backup could not be written: %1.").arg(failure->reason),
                            std::nullopt};

    // From here on the disk changes: the program's end waits for this, which stops at its
    // next block and leaves nothing behind.
    std::lock_guard writing(exportWriting_);
    if (stop.stop_requested())
        return ended;
    QString path;
    if (destination) {
        path = backupDestination(*destination);
    } else {
        const QString folder = filePath(backupsFolderName);
        if (auto failure = PrivateFiles::ensureFolder(folder))
            return folderError(*failure);
        path = folder + QLatin1Char('/') + defaultBackupFilename(backup.exportedAt);
    }
    if (auto failure = PrivateFiles::ensureFolder(QFileInfo(path).path()))
        return folderError(*failure);
    // The user's folder is swept by no one: a kill while this writes leaves a temporary
    // that only the record knows of. A stop asked for ends the writing, its temporary removed.
    if (auto failure = stagedExports_.write(path, std::get<QByteArray>(bytes), stop)) {
        if (stop.stop_requested())
            return ended;
        return StorageError{StorageError::Kind::write,
                            QStringLiteral("The backup could not be written: %1").arg(*failure), std::nullopt};
    }
    return path;
}

void PortableStorage::endExports()
{
    exportsEnd_.request_stop();
    // A backup being written stops at its next block and removes its temporary.
    std::lock_guard writing(exportWriting_);
}

void PortableStorage::removeExportLeftovers() { stagedExports_.removeLeftovers(); }

StorageResult<QuillmoorBackup> PortableStorage::importBackup(const QString& source)
{
    auto prepared = prepareImport(source);
    if (auto* error = std::get_if<StorageError>(&prepared))
        return *error;
    return commitImport(std::move(std::get<PreparedImport>(prepared)));
}

StorageResult<PortableStorage::PreparedImport> PortableStorage::prepareImport(const QString& source) const
{
    // The file's bytes go before the nine files are encoded.
    StorageResult<QuillmoorBackup> read = readBackup(source);
    if (auto* error = std::get_if<StorageError>(&read))
        return *error;
    const QuillmoorBackup& backup = std::get<QuillmoorBackup>(read);

    // Encode all nine files, each within its limit, before touching any.
    const QDateTime stamp = IsoDate::nowUtc();
    const std::array<std::function<bool(JsonSink&)>, 9> documents = {
        singleWriter(backup.appSettings),
        listWriter(backup.tesselPresets, stamp),
        listWriter(backup.quickLinks, stamp),
        listWriter(backup.snippets, stamp),
        listWriter(backup.workspaces, stamp),
        listWriter(backup.quickNotes, stamp),
        singleWriter(backup.oneThing),
        singleWriter(backup.currencyCache),
        listWriter(backup.worldClockZones, stamp),
    };
    const auto& names = dataFilenames();
    AtomicFileSet files(filePath(importJournalFilename), importRename_);
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto bytes = encodeForSave(fileSizeLimit(names[i]), documents[i]);
        if (auto* failure = std::get_if<EncodeFailure>(&bytes))
            return importError(failure->kind, QStringLiteral("%1: %2").arg(names[i], failure->reason));
        files.add(filePath(names[i]), std::get<QByteArray>(bytes));
    }
    // Written and flushed here, so that putting them in place is only renames.
    if (auto failure = PrivateFiles::ensureFolder(baseURL_))
        return folderError(
            {failure->code, QStringLiteral("%1 Your existing data was left unchanged.").arg(failure->text)});
    if (auto failure = files.stage())
        return importError(StorageError::Kind::write, *failure);
    return PreparedImport{std::move(std::get<QuillmoorBackup>(read)), std::move(files)};
}

StorageResult<QuillmoorBackup> PortableStorage::commitImport(PreparedImport prepared)
{
    // What waits to be written is older than the backup: it goes, and what is being written
    // lands first. One lock over the whole replacement, so no save lands in between.
    writer_.dropWaiting();
    decltype(unwritten_) dropped;
    {
        std::lock_guard unwritten(unwrittenLock_);
        dropped.swap(unwritten_);
        written_.clear();
    }
    std::unique_lock replacing(replacing_);
    std::lock_guard guard(lock_);
    prepareLocked();
    if (auto failure = prepared.files.commit()) {
        if (failure->unrestored.isEmpty())
            return importError(StorageError::Kind::write, failure->reason);
        QStringList unrestored;
        for (const QString& path : failure->unrestored)
            unrestored.append(QFileInfo(path).fileName());
        return StorageError{
            StorageError::Kind::write,
            QStringLiteral("The backup could not be imported (%1). These files could not be restored: %2.")
                .arg(failure->reason, unrestored.join(QStringLiteral(", "))),
            std::nullopt};
    }
    // Its settings file is ours: taken in by the caller, not read back before the next save.
    settingsSeen_ = stampOf(filePath(appSettingsFilename));
    return std::move(prepared.backup);
}

} // namespace qm
