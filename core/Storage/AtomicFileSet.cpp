#include "core/Storage/AtomicFileSet.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString nameOf(const QString& path) { return QFileInfo(path).fileName(); }

void removeQuietly(const QString& path)
{
    if (!path.isEmpty())
        ::unlink(QFile::encodeName(path).constData());
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

AtomicFileSet::AtomicFileSet() : AtomicFileSet([](const char* from, const char* to) { return ::rename(from, to); }) { }

AtomicFileSet::AtomicFileSet(Rename rename) : rename_(std::move(rename)) { }

void AtomicFileSet::add(const QString& path, const QByteArray& bytes)
{
    entries_.push_back(Entry{path, bytes, {}, {}});
}

std::optional<AtomicFileSet::Failure> AtomicFileSet::commit()
{
    if (auto failure = writeTemporaries()) {
        discard();
        return Failure{*failure, {}};
    }
    if (auto failure = keepPrevious()) {
        discard();
        return Failure{*failure, {}};
    }
    if (auto failure = replaceAll())
        return failure;
    for (Entry& e : entries_)
        removeQuietly(std::exchange(e.previous, QString()));
    // Make the renames themselves durable.
    QStringList folders;
    for (const Entry& e : entries_) {
        const QString folder = QFileInfo(e.path).path();
        if (!folders.contains(folder)) {
            folders.append(folder);
            syncFolder(folder);
        }
    }
    return std::nullopt;
}

std::optional<QString> AtomicFileSet::writeTemporaries()
{
    for (Entry& e : entries_) {
        const QFileInfo target(e.path);
        QTemporaryFile file(target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
        file.setAutoRemove(false);
        if (!file.open())
            return QStringLiteral("%1: %2").arg(target.fileName(), file.errorString());
        e.temporary = file.fileName();
        if (file.write(e.bytes) != e.bytes.size() || !file.flush())
            return QStringLiteral("%1: %2").arg(target.fileName(), file.errorString());
        if (::fsync(file.handle()) != 0)
            return QStringLiteral("%1: %2").arg(target.fileName(), systemError(errno));
        // A replaced file keeps its permissions; a new one stays private to the user (0600).
        if (target.exists())
            file.setPermissions(target.permissions());
        file.close();
    }
    return std::nullopt;
}

std::optional<QString> AtomicFileSet::keepPrevious()
{
    for (Entry& e : entries_) {
        const QByteArray target = QFile::encodeName(e.path);
        struct stat info;
        if (::lstat(target.constData(), &info) != 0) {
            if (errno == ENOENT)
                continue; // nothing to keep: a rollback removes the new file instead
            return QStringLiteral("%1: %2").arg(nameOf(e.path), systemError(errno));
        }
        const QFileInfo where(e.path);
        const QString previous = where.path() + QStringLiteral("/.") + where.fileName() + QStringLiteral(".previous");
        removeQuietly(previous); // left over from an interrupted run
        if (::link(target.constData(), QFile::encodeName(previous).constData()) != 0)
            return QStringLiteral("%1: %2").arg(nameOf(e.path), systemError(errno));
        e.previous = previous;
    }
    return std::nullopt;
}

std::optional<AtomicFileSet::Failure> AtomicFileSet::replaceAll()
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (rename_(QFile::encodeName(e.temporary).constData(), QFile::encodeName(e.path).constData()) == 0) {
            e.temporary.clear();
            continue;
        }
        Failure failure{QStringLiteral("%1: %2").arg(nameOf(e.path), systemError(errno)), {}};
        // Put back every file already replaced, newest first.
        QStringList& stranded = failure.unrestored;
        for (std::size_t j = i; j-- > 0;) {
            Entry& done = entries_[j];
            const QByteArray target = QFile::encodeName(done.path);
            if (done.previous.isEmpty()) {
                if (::unlink(target.constData()) != 0)
                    stranded.append(done.path);
            } else if (::rename(QFile::encodeName(done.previous).constData(), target.constData()) == 0) {
                done.previous.clear();
            } else {
                // Keep the old content under its link rather than lose it.
                stranded.append(done.path);
                done.previous.clear();
            }
        }
        discard();
        return failure;
    }
    return std::nullopt;
}

void AtomicFileSet::discard()
{
    for (Entry& e : entries_) {
        removeQuietly(std::exchange(e.temporary, QString()));
        removeQuietly(std::exchange(e.previous, QString()));
    }
}

} // namespace qm
