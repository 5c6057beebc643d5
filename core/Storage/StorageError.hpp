#pragma once

#include "core/Storage/PortableStorageError.hpp"

#include <QString>
#include <optional>
#include <variant>

namespace qm {

// What a failed save, export or import reports. `description` is the text for the user.
struct StorageError {
    enum class Kind : std::uint8_t {
        folderCreation, // the data folder or a destination's parent could not be made
        encoding,       // a value the writer cannot represent (a non-finite number)
        tooLarge,       // a text over its limit, or a file over its size limit
        write,          // the file system refused the write; the old file is intact
        decoding,       // a backup document that is not valid JSON of the expected shape
        backup,         // one of the fixed backup errors, in `backup`
    };

    Kind kind;
    QString description;
    std::optional<PortableStorageError> backup;

    static StorageError fromBackup(const PortableStorageError& error)
    {
        return {Kind::backup, error.description(), error};
    }

    bool operator==(const StorageError&) const = default;
};

// A value or the error that prevented it.
template <class T> using StorageResult = std::variant<T, StorageError>;

} // namespace qm
