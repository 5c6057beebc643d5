#pragma once

#include "core/Storage/PortableStorageError.hpp"

#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

namespace qm {

// What a failed save, export or import reports. `description` is the text for the log (and,
// for a backup, the settings page's status); a data file's failed save is told the user by
// its `filename` and `cause`, in the UI language.
struct StorageError {
    enum class Kind : std::uint8_t {
        folderCreation, // the data folder or a destination's parent could not be made
        encoding,       // a value the writer cannot represent (a non-finite number)
        tooLarge,       // a text over its limit, or a file over its size limit
        write,          // the file system refused the write; the old file is intact
        decoding,       // a backup document that is not valid JSON of the expected shape
        backup,         // one of the fixed backup errors, in `backup`
    };

    // Why a data file was not saved, as the user is told it.
    enum class Cause : std::uint8_t {
        other,    // the system's reason, which the log gives
        denied,   // permissions keep Quillmoor from writing the file or its folder
        readOnly, // the file system is read-only
        diskFull, // no space is left, or the user's quota is used up
        notAFile, // something else (a folder) stands in the file's place
        tooLarge, // the content would pass the file's size limit
    };

    Kind kind;
    QString description;
    std::optional<PortableStorageError> backup;
    // For a data file's save: the file's name, and why it was not saved.
    QString filename = {};
    Cause cause = Cause::other;

    // The cause an errno value from writing a file tells.
    static Cause causeOf(int error);
    // Whether the same content may yet be saved: the disk refused it, not the content.
    bool mayBeSavedLater() const { return kind == Kind::write || kind == Kind::folderCreation; }

    static StorageError fromBackup(const PortableStorageError& error)
    {
        return {Kind::backup, error.description(), error};
    }

    bool operator==(const StorageError&) const = default;
};

// A value or the error that prevented it.
template <class T> using StorageResult = std::variant<T, StorageError>;

} // namespace qm
