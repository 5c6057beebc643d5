#include "core/Storage/SetAside.hpp"

#include "core/Storage/PrivateFiles.hpp"

#include <QFile>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

namespace qm::SetAside {

namespace {

// Far more than a person keeps by hand; past them the thing stays where it is.
constexpr int namesTried = 100;

QString keptName(const QString& path, int n)
{
    return n == 0 ? path + QStringLiteral(".corrupt") : QStringLiteral("%1.%2.corrupt").arg(path).arg(n);
}

// rename without replacing: 0, or errno's value.
int renameNew(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    // A file system that cannot promise it: looked at just before.
    struct stat there { };
    if (::lstat(to.constData(), &there) == 0)
        return EEXIST;
    return std::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

std::variant<QString, Failure> move(const QString& path)
{
    const QByteArray from = QFile::encodeName(path);
    for (int n = 0; n < namesTried; ++n) {
        const QString aside = keptName(path, n);
        const int error = renameNew(from, QFile::encodeName(aside));
        if (error == 0)
            return aside;
        if (error != EEXIST)
            return Failure{PrivateFiles::systemError(error)};
    }
    return Failure{QStringLiteral("%1 names beside it are taken").arg(namesTried)};
}

} // namespace qm::SetAside
