/*
 * Opens and removes files below one folder, checking a path first as text and then on disk.
 * contain compares the cleaned path with the folder's prefix, entry opens each folder on the way
 * relative to the one before, and removeFile and openFile then act on the last name relative to
 * the descriptor that entry hands back, not on the full path again.
 */
#include "core/Storage/ManagedBlobFolder.hpp"

#include "core/Storage/FileDescriptor.hpp"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

ManagedBlobFolder::ManagedBlobFolder(const QString& folder) : path_(standardized(QFileInfo(folder).absoluteFilePath()))
{ }

QString ManagedBlobFolder::standardized(const QString& path) { return QDir::cleanPath(path); }

std::optional<QString> ManagedBlobFolder::contain(const QString& path) const
{
    const QString clean = standardized(path);
    // The slash in the prefix keeps siblings out: for the folder /a/blobs, /a/blobs/x passes and
    // /a/blobs2/x does not.
    if (path_.isEmpty() || !clean.startsWith(path_ + u'/') || clean.size() <= path_.size() + 1)
        return std::nullopt;
    return clean;
}

ManagedBlobFolder::Entry ManagedBlobFolder::entry(const QString& standardizedPath) const
{
    const auto inside = contain(standardizedPath);
    // A path not already in its cleaned form is refused, not corrected; openFile cleans its path
    // beforehand, removeFile leaves that to its caller.
    if (!inside || *inside != standardizedPath)
        return {};
    const QStringList parts = inside->mid(path_.size() + 1).split(u'/');
    for (const QString& part : parts) {
        if (part.isEmpty() || part == u"." || part == u"..")
            return {};
    }

    // Walk down from the folder itself, refusing any link on the way, the folder included.
    FileDescriptor dir(::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.isValid())
        return {FileDescriptor(), {}, errno};
    // Stops short of the last part, which is returned as a name and not opened: for sub/x only sub
    // is opened.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        FileDescriptor next(::openat(dir.get(), QFile::encodeName(parts[i]).constData(),
                                     O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isValid())
            return {FileDescriptor(), {}, errno};
        dir = std::move(next);
    }
    return {std::move(dir), QFile::encodeName(parts.back())};
}

bool ManagedBlobFolder::removeFile(const QString& standardizedPath) const
{
    const Entry found = entry(standardizedPath);
    if (!found.folder.isValid())
        return false;
    struct stat info { };
    // Looks at the name itself without following it, so a link counts as a link and unlinkat
    // removes it, leaving its target alone. Folders and other special entries are refused.
    if (::fstatat(found.folder.get(), found.name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        return false;
    return ::unlinkat(found.folder.get(), found.name.constData(), 0) == 0;
}

BoundedFile ManagedBlobFolder::openFile(const QString& path, qint64 limit) const
{
    const Entry found = entry(standardized(path));
    if (!found.folder.isValid())
        return {found.error ? FileRead::Outcome::failed : FileRead::Outcome::missing, {}, found.error, {}};
    return openBoundedAt(found.folder.get(), found.name, limit);
}

} // namespace qm
