/*
 * Opens a regular file and reads it whole within a size limit, in two steps. The open step checks
 * the descriptor it got, not the name again, and yields either an open file or the reason there is
 * none; the read step hands such a reason on unchanged. The size is checked at the open and again
 * as bytes arrive, since the file can grow in between.
 */
#include "core/Storage/FileRead.hpp"

#include "core/Storage/PrivateFiles.hpp"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// A fresh buffer of tens of megabytes is faulted in page by page as read() fills it, which
// costs three times the copy itself; made present at once beforehand, it costs little.
// Kernels before 5.14 refuse, and the pages come as before.
void prefault(QByteArray& bytes)
{
    constexpr qsizetype worthIt = 1024 * 1024;
    const long page = ::sysconf(_SC_PAGESIZE);
    if (bytes.size() < worthIt || page <= 0)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(bytes.data());
    // madvise wants a page-aligned start, so the range shrinks to the whole pages inside the
    // buffer. With 4096-byte pages, a buffer of 1048576 bytes at 5000 gives 8192 to 1052672.
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + static_cast<std::uintptr_t>(bytes.size())) / page * page;
    (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

BoundedFile openedAt(int folder, const char* name, qint64 limit, bool followLink,
                     const std::optional<FileStamp>& unlessStill)
{
    using Outcome = FileRead::Outcome;
    FileDescriptor fd(::openat(folder, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
    if (!fd.isValid()) {
        // Kept at once, since fstatat below may overwrite errno.
        const int error = errno;
        struct stat info { };
        // ELOOP also comes from links going round elsewhere in the path, so the entry itself is
        // looked at before it is called a link.
        if (error == ELOOP && ::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
            return {Outcome::link, {}, 0, {}};
        if (error == ENOENT)
            return {Outcome::missing, {}, 0, {}};
        return {error == EACCES ? Outcome::forbidden : Outcome::failed, {}, error, {}};
    }
    struct stat info { };
    if (::fstat(fd.get(), &info) != 0)
        return {Outcome::failed, {}, errno, {}};
    if (!S_ISREG(info.st_mode))
        return {Outcome::notAFile, {}, S_ISDIR(info.st_mode) ? EISDIR : 0, {}};
    if (PrivateFiles::ownerDenies(info, R_OK))
        return {Outcome::forbidden, {}, EACCES, {}};
    const FileStamp stamp = FileStamp::of(info);
    // Without `unlessStill` this is never equal. It comes before the size test, so a known file
    // over the limit is reported as unchanged.
    if (stamp == unlessStill)
        return {Outcome::unchanged, {}, 0, stamp};
    if (info.st_size > limit)
        return {Outcome::tooLarge, {}, 0, stamp};
    return {Outcome::read, std::move(fd), 0, stamp};
}

} // namespace

FileRead readBounded(BoundedFile opened, qint64 limit)
{
    using Outcome = FileRead::Outcome;
    if (opened.outcome != Outcome::read)
        return {opened.outcome, {}, opened.error, opened.stamp};
    const int fd = opened.file.get();
    // One byte more than expected tells a file that grew while being read.
    QByteArray bytes(static_cast<qsizetype>(opened.stamp.size) + 1, Qt::Uninitialized);
    prefault(bytes);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size()) {
            // A full buffer grows by 64 KiB, but to no more than one byte past the limit, which is
            // enough to refuse the file. With a limit of 100 and a stamped size of 10, the buffer
            // goes from 11 to 101 bytes; filling it makes `done` 101, too large.
            if (done > limit)
                return {Outcome::tooLarge, {}, 0, {}};
            bytes.resize(std::min<qsizetype>(done + 65536, limit + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {Outcome::failed, {}, errno, {}};
        if (got == 0)
            break;
        done += got;
    }
    if (done > limit)
        return {Outcome::tooLarge, {}, 0, {}};
    bytes.truncate(done);
    // The stamp dates from the open, before the first byte was read.
    return {Outcome::read, std::move(bytes), 0, opened.stamp};
}

FileRead readBounded(const QString& path, qint64 limit, bool followLink, const std::optional<FileStamp>& unlessStill)
{
    // The encoded name is a temporary that lives until this whole expression ends, so its pointer
    // holds through the open.
    return readBounded(openedAt(AT_FDCWD, QFile::encodeName(path).constData(), limit, followLink, unlessStill), limit);
}

BoundedFile openBoundedAt(int folder, const QByteArray& name, qint64 limit)
{
    return openedAt(folder, name.constData(), limit, false, std::nullopt);
}

} // namespace qm
