#include "core/Storage/PortableStorage.hpp"

#include "core/Storage/AtomicFile.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

namespace qm {
namespace {

Q_LOGGING_CATEGORY(lcStorage, "quillmoor.storage")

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

} // namespace

PortableStorage::PortableStorage(QString baseURL) : baseURL_(std::move(baseURL)) {}

QString PortableStorage::filePath(const QString& filename) const
{
    return QDir::cleanPath(baseURL_ + QLatin1Char('/') + filename);
}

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

template <class T>
std::optional<T> PortableStorage::loadSingle(const QString& filename) const
{
    return loadDocument(filename, [](const Json& document) { return T::fromJson(document); });
}

template <class T>
std::optional<StorageError> PortableStorage::saveSingle(const T& record, const QString& filename)
{
    T copy = record;
    copy.schemaVersion = 1;
    return writeLocked(filename, copy.toJson());
}

std::optional<StorageError> PortableStorage::writeLocked(const QString& filename, const Json& document)
{
    std::lock_guard guard(lock_);
    if (auto failure = AtomicFile::ensureFolder(baseURL_))
        return StorageError{StorageError::Kind::folderCreation, *failure, std::nullopt};
    bool encoded = false;
    const QByteArray bytes = JsonWriter::pretty(document, &encoded);
    if (!encoded)
        return StorageError{StorageError::Kind::encoding,
                            QStringLiteral("%1 could not be encoded: it holds a number that is not finite.").arg(filename),
                            std::nullopt};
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

AppSettings PortableStorage::loadAppSettings() const
{
    if (auto settings = loadSingle<AppSettings>(appSettingsFilename))
        return std::move(*settings);
    return AppSettings();
}

std::optional<StorageError> PortableStorage::saveAppSettings(const AppSettings& settings)
{
    return saveSingle(settings, appSettingsFilename);
}

} // namespace qm
