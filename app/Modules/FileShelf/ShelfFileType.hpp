#pragma once

#include <QMimeType>
#include <QString>

#include <sys/stat.h>

namespace qm {

namespace ShelfFileType {

// The MIME type of a file on the shelf as Qt's database names it: by its name, and by its
// first bytes where the name tells nothing (none, or several). The bytes are read here,
// outside the database, which holds one lock over all it does, its reading of files
// included, while the UI thread names types with it: a file on a slow disk holds up only
// the thread looking at it. `info` is what stat() gave for `path`.
QMimeType of(const QString& path, const struct stat& info);

} // namespace ShelfFileType

} // namespace qm
