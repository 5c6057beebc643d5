#include "platform/UserRuntimeFolder.hpp"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::UserRuntimeFolder {

namespace {

// Creates `path` 0700 when missing; then it must be a directory (not a link) owned by us
// with no access for group or others.
std::optional<QString> ensurePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("%1 could not be created: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info { };
    if (::lstat(native.constData(), &info) != 0)
        return QStringLiteral("%1 cannot be read: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1 is not a folder").arg(path);
    if (info.st_uid != ::getuid())
        return QStringLiteral("%1 belongs to another user").arg(path);
    if ((info.st_mode & 077) != 0)
        return QStringLiteral("%1 is open to other users").arg(path);
    return std::nullopt;
}

QString baseFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        return runtime + QStringLiteral("/quillmoor");
    QString tmp = qEnvironmentVariable("TMPDIR");
    if (tmp.isEmpty() || !QDir::isAbsolutePath(tmp))
        tmp = QStringLiteral("/tmp");
    return tmp + QStringLiteral("/quillmoor-") + QString::number(::getuid());
}

} // namespace

std::variant<QString, RuntimeFolderError> ensure(const QString& sub)
{
    if (sub.contains(QLatin1String("..")) || sub.startsWith(QLatin1Char('/')))
        return RuntimeFolderError{QStringLiteral("Not a folder name: %1").arg(sub)};
    QString path = baseFolder();
    if (auto problem = ensurePrivateFolder(path))
        return RuntimeFolderError{*problem};
    for (const QString& part : sub.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (auto problem = ensurePrivateFolder(path))
            return RuntimeFolderError{*problem};
    }
    return path;
}

} // namespace qm::UserRuntimeFolder
