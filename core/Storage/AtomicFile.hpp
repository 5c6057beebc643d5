#pragma once

#include "core/Storage/FileError.hpp"
#include "core/Storage/FileStamp.hpp"

#include <QByteArray>
#include <QString>
#include <optional>

namespace qm {

// Whole-file replacement that a reader (or a crash) never sees half done: the bytes go to
// a temporary file in the target's folder (StagedFile), are flushed to disk, then renamed
// over the target. The new file is private to the user (0600).
namespace AtomicFile {

// nullopt on success, else why not. The old file is untouched on failure. `written`, when
// given, gets the stamp of the new file once it is in place.
std::optional<FileError> write(const QString& path, const QByteArray& bytes,
                               std::optional<FileStamp>* written = nullptr);

} // namespace AtomicFile
} // namespace qm
