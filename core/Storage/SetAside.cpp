#include "core/Storage/SetAside.hpp"

#include "core/Storage/PrivateFiles.hpp"
#include "core/Storage/StagedFile.hpp"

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

// Renames `from` to the first free name beside `path`.
std::variant<QString, Failure> moveBeside(const QString& from, const QString& path)
{
    const QByteArray source = QFile::encodeName(from);
    for (int n = 0; n < namesTried; ++n) {
        const QString aside = keptName(path, n);
        const int error = renameNew(source, QFile::encodeName(aside));
        if (error == 0)
            return aside;
        if (error != EEXIST)
            return Failure{PrivateFiles::systemError(error)};
    }
    return Failure{QStringLiteral("%1 names beside it are taken").arg(namesTried)};
}

} // namespace

std::variant<QString, Failure> move(const QString& path) { return moveBeside(path, path); }

QString freeName(const QString& path)
{
    struct stat there { };
    int n = 0;
    while (n + 1 < namesTried && ::lstat(QFile::encodeName(keptName(path, n)).constData(), &there) == 0)
        ++n;
    return keptName(path, n);
}

std::variant<QString, Failure> copy(const QString& path, const QByteArray& bytes)
{
    // Staged whole first, so that a name taken holds the whole copy or nothing.
    auto staged = StagedFile::write(keptName(path, 0), bytes);
    if (const auto* refused = std::get_if<FileError>(&staged))
        return Failure{refused->text};
    StagedFile& file = std::get<StagedFile>(staged);
    auto kept = moveBeside(file.temporaryPath(), path);
    if (std::holds_alternative<QString>(kept))
        file.markMoved();
    return kept;
}

} // namespace qm::SetAside
