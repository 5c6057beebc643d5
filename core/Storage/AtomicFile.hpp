#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace qm {

// Whole-file replacement that a reader (or a crash) never sees half done: the bytes go to
// a temporary file in the target's folder, are flushed to disk, then renamed over the target.
namespace AtomicFile {

// nullopt on success, else the reason in the platform's words. The old file is untouched
// on failure.
std::optional<QString> write(const QString& path, const QByteArray& bytes);

// Creates `folder` and its parents unless something (even a plain file) is already there.
std::optional<QString> ensureFolder(const QString& folder);

} // namespace AtomicFile
} // namespace qm
