#pragma once

#include "core/Storage/FileDescriptor.hpp"
#include "core/Storage/FileStamp.hpp"

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

// Every byte of a file of at most `limit` bytes, or why there are none. Only a regular file
// is read: it is opened without blocking (a pipe in its place cannot hold the open up) and
// refused when it is anything else (a device or a pipe could feed a read without end).
struct FileRead {
    enum class Outcome {
        read,
        missing,
        tooLarge,
        link,      // a symbolic link stands in the file's place
        notAFile,  // a folder, a device, a pipe
        forbidden, // its permissions deny reading
        failed,    // the system refused otherwise (`error`)
        unchanged, // still the file the caller named, not read again
    };
    Outcome outcome = Outcome::failed;
    QByteArray bytes;
    int error = 0;
    FileStamp stamp; // once opened
};

// The same file opened by the same rules but not yet read: `file` is open when `outcome`
// is `read`, for a reader that takes its bytes as it goes (an image decoder).
struct BoundedFile {
    FileRead::Outcome outcome = FileRead::Outcome::failed;
    FileDescriptor file;
    int error = 0;
    FileStamp stamp; // once opened
};

// The file at `path`; a symbolic link in its place is followed only with `followLink`.
// Not read when it still is the file `unlessStill` names.
FileRead readBounded(const QString& path, qint64 limit, bool followLink,
                     const std::optional<FileStamp>& unlessStill = std::nullopt);

// The entry `name` of the open folder `folder` (a descriptor), never through a link.
BoundedFile openBoundedAt(int folder, const QByteArray& name, qint64 limit);

// Every byte of a file opened by openBoundedAt, within the same limit (a file that grew
// past it since is refused).
FileRead readBounded(BoundedFile opened, qint64 limit);

} // namespace qm
