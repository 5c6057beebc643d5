#include "core/Storage/PortableStorage.hpp"

#include "core/Brand/AppBrand.hpp"
#include "core/Storage/AtomicFile.hpp"
#include "core/Storage/AtomicFileSet.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/VersionedPayload.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>

namespace qm {
namespace {

Q_LOGGING_CATEGORY(lcStorage, "quillmoor.storage")

using Json = nlohmann::json;

// Every byte of the file, or nullopt when it cannot be read (missing, no permission, a folder).
std::optional<QByteArray> readWholeFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

StorageError encodingError(const QString& what)
{
    return {StorageError::Kind::encoding,
            QStringLiteral("%1 could not be encoded: it holds a number that is not finite.").arg(what), std::nullopt};
}

StorageError folderError(const QString& reason) { return {StorageError::Kind::folderCreation, reason, std::nullopt}; }

// The document's declared version when it is an object with an integer "schema_version".
std::optional<std::int64_t> declaredVersion(const Json& document)
{
    if (!document.is_object())
        return std::nullopt;
    const Json* version = json::optionalMember(document, "schema_version");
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

} // namespace

PortableStorage::PortableStorage(QString baseURL) : baseURL_(std::move(baseURL)) { }

const std::array<QString, 9>& PortableStorage::dataFilenames()
{
    static const std::array<QString, 9> names = {
        appSettingsFilename, tesselPresetsFilename, quickLinksFilename,    snippetsFilename,        workspacesFilename,
        quickNotesFilename,  oneThingFilename,      currencyCacheFilename, worldClockZonesFilename,
    };
    return names;
}

QString PortableStorage::filePath(const QString& filename) const
{
    return QDir::cleanPath(baseURL_ + QLatin1Char('/') + filename);
}

// ---- generic load and save

template <class Decode>
auto PortableStorage::loadDocument(const QString& filename, Decode decode) const
    -> std::optional<decltype(decode(Json()))>
{
    std::lock_guard guard(lock_);
    const std::optional<QByteArray> bytes = readWholeFile(filePath(filename));
    if (!bytes)
        return std::nullopt;
    QString reason;
    if (const std::optional<Json> document = json::parse(*bytes)) {
        try {
            return decode(*document);
        } catch (const JsonDecodeError& error) {
            reason = QString::fromStdString(error.what());
        } catch (const nlohmann::json::exception& error) {
            reason = QString::fromStdString(error.what());
        }
    } else {
        reason = QStringLiteral("not a JSON document");
    }
    qCWarning(lcStorage) << "Setting aside undecodable" << filename << "-" << reason;
    setAsideLocked(filename, *bytes);
    return std::nullopt;
}

template <class T> std::optional<T> PortableStorage::loadSingle(const QString& filename) const
{
    return loadDocument(filename, [](const Json& document) { return T::fromJson(document); });
}

template <class T> std::optional<QList<T>> PortableStorage::loadList(const QString& filename) const
{
    return loadDocument(filename, [](const Json& document) { return VersionedPayload<T>::fromJson(document).items; });
}

template <class T> Json PortableStorage::singleDocument(const T& record)
{
    T copy = record;
    copy.schemaVersion = 1;
    return copy.toJson();
}

template <class T> Json PortableStorage::listDocument(const QList<T>& items, const QDateTime& stamp)
{
    return VersionedPayload<T>{1, stamp, items}.toJson();
}

std::optional<StorageError> PortableStorage::write(const QString& filename, const Json& document)
{
    std::optional<StorageError> result = writeLocked(filename, document);
    // Outside the lock: the observer may read the store again.
    if (saveObserver_)
        saveObserver_(filename, result);
    return result;
}

void PortableStorage::setSaveObserver(SaveObserver observer) { saveObserver_ = std::move(observer); }

std::optional<StorageError> PortableStorage::writeLocked(const QString& filename, const Json& document)
{
    std::lock_guard guard(lock_);
    if (auto failure = AtomicFile::ensureFolder(baseURL_))
        return folderError(*failure);
    bool encoded = false;
    const QByteArray bytes = JsonWriter::pretty(document, &encoded);
    if (!encoded)
        return encodingError(filename);
    if (auto failure = AtomicFile::write(filePath(filename), bytes))
        return StorageError{StorageError::Kind::write,
                            QStringLiteral("%1 could not be saved: %2").arg(filename, *failure), std::nullopt};
    return std::nullopt;
}

void PortableStorage::setAsideLocked(const QString& filename, const QByteArray& bytes) const
{
    if (auto failure = AtomicFile::write(filePath(filename + corruptSuffix), bytes))
        qCWarning(lcStorage) << "Could not set aside" << filename << "-" << *failure;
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
    return write(appSettingsFilename, singleDocument(settings));
}

OneThingState PortableStorage::loadOneThing() const
{
    if (auto state = loadSingle<OneThingState>(oneThingFilename))
        return std::move(*state);
    return emptyOneThing();
}

std::optional<StorageError> PortableStorage::saveOneThing(const OneThingState& state)
{
    return write(oneThingFilename, singleDocument(state));
}

CurrencyCache PortableStorage::loadCurrencyCache() const
{
    if (auto cache = loadSingle<CurrencyCache>(currencyCacheFilename))
        return std::move(*cache);
    return CurrencyCache::offlineFallback();
}

std::optional<StorageError> PortableStorage::saveCurrencyCache(const CurrencyCache& cache)
{
    return write(currencyCacheFilename, singleDocument(cache));
}

QList<TesselPreset> PortableStorage::loadTesselPresets() const
{
    return loadList<TesselPreset>(tesselPresetsFilename).value_or(TesselPreset::defaultPresets());
}

std::optional<StorageError> PortableStorage::saveTesselPresets(const QList<TesselPreset>& presets)
{
    return write(tesselPresetsFilename, listDocument(presets, IsoDate::nowUtc()));
}

QList<QuickLinkItem> PortableStorage::loadQuickLinks() const
{
    return loadList<QuickLinkItem>(quickLinksFilename).value_or(QuickLinkItem::defaultItems());
}

std::optional<StorageError> PortableStorage::saveQuickLinks(const QList<QuickLinkItem>& items)
{
    return write(quickLinksFilename, listDocument(items, IsoDate::nowUtc()));
}

QList<TextSnippet> PortableStorage::loadSnippets() const
{
    return loadList<TextSnippet>(snippetsFilename).value_or(TextSnippet::defaultSnippets());
}

std::optional<StorageError> PortableStorage::saveSnippets(const QList<TextSnippet>& snippets)
{
    return write(snippetsFilename, listDocument(snippets, IsoDate::nowUtc()));
}

QList<WorkspaceProfile> PortableStorage::loadWorkspaces() const
{
    return loadList<WorkspaceProfile>(workspacesFilename).value_or(QList<WorkspaceProfile>());
}

std::optional<StorageError> PortableStorage::saveWorkspaces(const QList<WorkspaceProfile>& profiles)
{
    return write(workspacesFilename, listDocument(profiles, IsoDate::nowUtc()));
}

QList<QuickNotePage> PortableStorage::loadQuickNotes() const
{
    return loadList<QuickNotePage>(quickNotesFilename).value_or(QuickNotePage::defaultPages());
}

std::optional<StorageError> PortableStorage::saveQuickNotes(const QList<QuickNotePage>& pages)
{
    return write(quickNotesFilename, listDocument(pages, IsoDate::nowUtc()));
}

QList<WorldClockZone> PortableStorage::loadWorldClockZones() const
{
    return loadList<WorldClockZone>(worldClockZonesFilename).value_or(WorldClockZone::defaultZones());
}

std::optional<StorageError> PortableStorage::saveWorldClockZones(const QList<WorldClockZone>& zones)
{
    return write(worldClockZonesFilename, listDocument(zones, IsoDate::nowUtc()));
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

StorageResult<QString> PortableStorage::exportBackup(const std::optional<QString>& destination)
{
    const QDateTime now = IsoDate::nowUtc();
    const QuillmoorBackup backup{
        1,
        now,
        QuillmoorBackup::currentPlatform,
        loadAppSettings(),
        loadTesselPresets(),
        loadQuickLinks(),
        loadSnippets(),
        loadWorkspaces(),
        loadQuickNotes(),
        loadOneThing(),
        loadCurrencyCache(),
        loadWorldClockZones(),
    };

    QString path;
    if (destination) {
        path = backupDestination(*destination);
    } else {
        const QString folder = filePath(backupsFolderName);
        if (auto failure = AtomicFile::ensureFolder(folder))
            return folderError(*failure);
        path = folder + QLatin1Char('/') + defaultBackupFilename(now);
    }
    if (auto failure = AtomicFile::ensureFolder(QFileInfo(path).path()))
        return folderError(*failure);

    bool encoded = false;
    const QByteArray bytes = JsonWriter::pretty(backup.toJson(), &encoded);
    if (!encoded)
        return encodingError(QStringLiteral("The backup"));
    if (auto failure = AtomicFile::write(path, bytes))
        return StorageError{StorageError::Kind::write,
                            QStringLiteral("The backup could not be written: %1").arg(*failure), std::nullopt};
    return path;
}

StorageResult<QuillmoorBackup> PortableStorage::importBackup(const QString& source)
{
    const std::optional<QByteArray> bytes = readWholeFile(source);
    if (!bytes)
        return StorageError::fromBackup(PortableStorageError::unreadableBackupFile());
    const std::optional<Json> document = json::parse(*bytes);
    if (!document)
        return StorageError{StorageError::Kind::decoding,
                            QStringLiteral("The backup file could not be decoded: it is not a JSON document."),
                            std::nullopt};
    // A document of another version may well have another shape: name the version, not the
    // first key that does not fit.
    if (const auto version = declaredVersion(*document); version && *version != 1)
        return StorageError::fromBackup(PortableStorageError::unsupportedSchemaVersion(*version));

    QuillmoorBackup backup;
    try {
        backup = QuillmoorBackup::fromJson(*document);
    } catch (const std::exception& error) {
        return StorageError{
            StorageError::Kind::decoding,
            QStringLiteral("The backup file could not be decoded: %1").arg(QString::fromUtf8(error.what())),
            std::nullopt};
    }
    if (backup.schemaVersion != 1)
        return StorageError::fromBackup(PortableStorageError::unsupportedSchemaVersion(backup.schemaVersion));

    // Encode all nine files before touching any.
    const QDateTime stamp = IsoDate::nowUtc();
    const std::array<Json, 9> documents = {
        singleDocument(backup.appSettings),
        listDocument(backup.tesselPresets, stamp),
        listDocument(backup.quickLinks, stamp),
        listDocument(backup.snippets, stamp),
        listDocument(backup.workspaces, stamp),
        listDocument(backup.quickNotes, stamp),
        singleDocument(backup.oneThing),
        singleDocument(backup.currencyCache),
        listDocument(backup.worldClockZones, stamp),
    };
    const auto& names = dataFilenames();
    AtomicFileSet files;
    for (std::size_t i = 0; i < names.size(); ++i) {
        bool encoded = false;
        const QByteArray text = JsonWriter::pretty(documents[i], &encoded);
        if (!encoded)
            return encodingError(names[i]);
        files.add(filePath(names[i]), text);
    }

    // One lock over the whole replacement, so no save of this process lands in between.
    std::lock_guard guard(lock_);
    if (auto failure = AtomicFile::ensureFolder(baseURL_))
        return folderError(QStringLiteral("%1 Your existing data was left unchanged.").arg(*failure));
    if (auto failure = files.commit()) {
        QString text = QStringLiteral("The backup could not be imported (%1).").arg(failure->reason);
        if (failure->unrestored.isEmpty()) {
            text += QStringLiteral(" Your existing data was left unchanged.");
        } else {
            QStringList names;
            for (const QString& path : failure->unrestored)
                names.append(QFileInfo(path).fileName());
            text += QStringLiteral(" These files could not be restored: %1.").arg(names.join(QStringLiteral(", ")));
        }
        return StorageError{StorageError::Kind::write, text, std::nullopt};
    }
    return backup;
}

} // namespace qm
