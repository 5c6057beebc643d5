#pragma once

#include <QString>
#include <optional>

namespace qm {

// The folder of clipboard image files. Only files strictly inside it may be removed, and
// no symbolic link, the folder's own name included, is ever followed on the way there.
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

    // "." and ".." resolved without touching the disk; relative paths stay relative.
    static QString standardized(const QString& path);

private:
    QString path_;
};

} // namespace qm
