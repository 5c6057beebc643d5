#pragma once

#include <QString>
#include <cstdint>

namespace qm {

// The two errors of the backup operations that have fixed, user-facing English texts.
class PortableStorageError {
public:
    enum class Kind : std::uint8_t {
        unsupportedSchemaVersion,
        unreadableBackupFile
    };

    static PortableStorageError unsupportedSchemaVersion(std::int64_t versionFound)
    {
        return PortableStorageError(Kind::unsupportedSchemaVersion, versionFound);
    }
    static PortableStorageError unreadableBackupFile() { return PortableStorageError(Kind::unreadableBackupFile, 0); }

    Kind kind() const { return kind_; }
    // The version found; meaningful for unsupportedSchemaVersion only.
    std::int64_t version() const { return version_; }
    QString description() const;

    bool operator==(const PortableStorageError&) const = default;

private:
    PortableStorageError(Kind kind, std::int64_t version) : kind_(kind), version_(version) { }

    Kind kind_;
    std::int64_t version_;
};

} // namespace qm
