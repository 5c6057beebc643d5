#pragma once

#include "core/Storage/AppSettings.hpp"
#include "core/Storage/StorageError.hpp"

#include <QByteArray>
#include <QString>
#include <mutex>
#include <optional>

namespace qm {

// All user data except clipboard history, as JSON files in one folder. Loads never fail:
// a missing or unreadable file gives the built-in default, an undecodable one is first
// copied aside verbatim as "<name>.corrupt" (the original stays until the next save).
// Saves replace the whole file atomically. One lock orders file operations in the process.
class PortableStorage {
public:
    // Touches nothing on disk; the folder appears with the first save.
    explicit PortableStorage(QString baseURL);
    PortableStorage(const PortableStorage&) = delete;
    PortableStorage& operator=(const PortableStorage&) = delete;

    const QString& baseURL() const { return baseURL_; }
    QString filePath(const QString& filename) const;

    static inline const QString appSettingsFilename = QStringLiteral("app_settings.json");
    static inline const QString corruptSuffix = QStringLiteral(".corrupt");

    AppSettings loadAppSettings() const;
    // Writes schema version 1 and the record's own updatedAt.
    [[nodiscard]] std::optional<StorageError> saveAppSettings(const AppSettings& settings);

private:
    using Json = nlohmann::json;

    // The decoded document, or nullopt when the file is missing, unreadable or undecodable
    // (then set aside). Decode throws JsonDecodeError.
    template <class Decode>
    auto loadDocument(const QString& filename, Decode decode) const -> std::optional<decltype(decode(Json()))>;
    template <class T>
    std::optional<T> loadSingle(const QString& filename) const;
    template <class T>
    std::optional<StorageError> saveSingle(const T& record, const QString& filename);

    std::optional<StorageError> writeLocked(const QString& filename, const Json& document);
    void setAsideLocked(const QString& filename, const QByteArray& bytes) const;

    const QString baseURL_;
    mutable std::mutex lock_;
};

} // namespace qm
