/*
 * Creates private files and folders, narrows the access of existing ones, and puts errno values
 * into words. The mode goes into the creating call itself, so a new entry is not open to others
 * even briefly. Only ensureFolder reports a failure; ensureFile, makePrivate and syncFolder return
 * nothing, so their callers learn of trouble from a later access.
 */
#include "core/Storage/PrivateFiles.hpp"

#include "core/Storage/FileDescriptor.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::PrivateFiles {

std::optional<FileError> ensureFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The missing folders, innermost first.
    QStringList missing;
    // A dangling link ends the walk too, although exists() is false for it. With only /a present,
    // /a/b/c yields /a/b/c, then /a/b.
    for (QString at = clean; !QFileInfo::exists(at) && !QFileInfo(at).isSymLink(); at = QFileInfo(at).path()) {
        missing.append(at);
        // The root is its own parent, so without this the walk would not end.
        if (at == QFileInfo(at).path())
            break;
    }
    for (auto it = missing.crbegin(); it != missing.crend(); ++it) {
        // EEXIST is no failure: another process may have made the folder since the walk.
        if (::mkdir(QFile::encodeName(*it).constData(), 0700) != 0 && errno != EEXIST) {
            // Kept at once, because building the message may change errno.
            const int error = errno;
            return FileError{error,
                             QStringLiteral("Could not create the folder %1 (%2).")
                                 .arg(QDir::toNativeSeparators(*it), systemError(error))};
        }
    }
    return std::nullopt;
}

void ensureFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

void makePrivate(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    if (::lstat(name.constData(), &info) != 0 || info.st_uid != ::geteuid())
        return;
    // The mask keeps owner and special bits: 0755 becomes 0700, 0444 becomes 0400.
    if ((S_ISDIR(info.st_mode) || S_ISREG(info.st_mode)) && (info.st_mode & 077) != 0)
        ::chmod(name.constData(), info.st_mode & 07700);
}

bool ownerDenies(const struct stat& info, int access)
{
    if (info.st_uid != ::geteuid())
        return false;
    // Every requested bit must be set: mode 0400 asked for R_OK and W_OK needs 0600, so it is
    // denied.
    const mode_t needed = ((access & R_OK) ? S_IRUSR : 0) | ((access & W_OK) ? S_IWUSR : 0)
        | ((access & X_OK) ? S_IXUSR : 0);
    return (info.st_mode & needed) != needed;
}

bool ownerDenies(const QString& path, int access)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISLNK(info.st_mode)
        && ownerDenies(info, access);
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

FileError fileError(int error) { return {error, systemError(error)}; }

void syncFolder(const QString& folder)
{
    const FileDescriptor fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.isValid())
        ::fsync(fd.get());
}

} // namespace qm::PrivateFiles
