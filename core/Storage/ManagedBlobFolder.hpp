#pragma once

#include "core/Storage/FileDescriptor.hpp"
#include "core/Storage/FileRead.hpp"

#include <QByteArray>
#include <QString>
#include <optional>

namespace qm {

// The folder of clipboard image files. Only files strictly inside it may be read or removed,
// and no symbolic link, the folder's own name included, is ever followed on the way there.
class ManagedBlobFolder {
public:
    explicit ManagedBlobFolder(const QString& folder);

    // The folder's absolute path with "." and ".." resolved, without a trailing "/".
    const QString& path() const { return path_; }

    // The standardised form of a path when it lies inside the folder (never the folder itself).
    std::optional<QString> contain(const QString& path) const;

    // Removes a regular file or a symbolic link at a standardised path inside the folder.
    // Any failure leaves everything as it is.
    bool removeFile(const QString& standardizedPath) const;

    // The regular file at `path` opened for reading (`readBounded` rules) when it lies
    // inside the folder and holds at most `limit` bytes; a path outside is missing. Never
    // blocks on a pipe. Any thread.
    BoundedFile openFile(const QString& path, qint64 limit) const;

    // "." and ".." resolved without touching the disk; relative paths stay relative.
    static QString standardized(const QString& path);

private:
    // The open folder holding a standardised path inside, and the path's last part; no
    // folder when the path is not inside (`error` 0) or the way down is refused (errno).
    struct Entry {
        FileDescriptor folder;
        QByteArray name;
        int error = 0;
    };
    Entry entry(const QString& standardizedPath) const;

    QString path_;
};

} // namespace qm
