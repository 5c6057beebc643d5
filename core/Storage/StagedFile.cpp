#include "core/Storage/StagedFile.hpp"

#include "core/Storage/BackgroundClose.hpp"
#include "core/Storage/PrivateFiles.hpp"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

constexpr qsizetype kRandomLength = 6; // as mkstemp's XXXXXX
// As many as mkstemp tries before it gives up on a folder.
constexpr int kNameTries = 100;

bool isAlphanumeric(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// A new name of the staged form for `where`, its letters drawn at random from the system:
// a generator's state would be shared with a forked child, which could then name its
// temporaries as this process does.
QString temporaryFor(const QFileInfo& where)
{
    static constexpr char16_t letters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr std::uint64_t count = std::size(letters) - 1;
    QString path = where.path() + QStringLiteral("/.") + where.fileName() + QLatin1Char('.');
    for (std::uint64_t drawn = QRandomGenerator::system()->generate64(), i = 0; i < std::uint64_t(kRandomLength);
         ++i, drawn /= count)
        path += QChar(letters[drawn % count]);
    return path;
}

std::optional<FileError> writeAll(int fd, const QByteArray& bytes, const std::stop_token& stop)
{
    // In blocks, so that a stop is heard within one of them.
    constexpr qsizetype block = 4 * 1024 * 1024;
    const FileError stopped{ECANCELED, QStringLiteral("the writing was stopped")};
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        if (stop.stop_requested())
            return stopped;
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(std::min(left, block)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return PrivateFiles::fileError(errno);
        }
        data += written;
        left -= written;
    }
    if (stop.stop_requested())
        return stopped;
    if (::fdatasync(fd) != 0)
        return PrivateFiles::fileError(errno);
    return std::nullopt;
}

} // namespace

StagedFile::StagedFile(QString target, QString temporary, FileDescriptor fd)
    : target_(std::move(target)), temporary_(std::move(temporary)), fd_(std::move(fd))
{ }

StagedFile::StagedFile(StagedFile&& other) noexcept
    : target_(std::move(other.target_))
    , temporary_(std::exchange(other.temporary_, QString()))
    , fd_(std::move(other.fd_))
{ }

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept
{
    if (this != &other) {
        discard();
        target_ = std::move(other.target_);
        temporary_ = std::exchange(other.temporary_, QString());
        fd_ = std::move(other.fd_);
    }
    return *this;
}

StagedFile::~StagedFile() { discard(); }

void StagedFile::discard()
{
    if (!temporary_.isEmpty())
        ::unlink(QFile::encodeName(std::exchange(temporary_, QString())).constData());
}

std::variant<StagedFile, FileError> StagedFile::write(const QString& target, const QByteArray& bytes,
                                                      const BeforeMade& beforeMade, const std::stop_token& stop,
                                                      const Made& made)
{
    const QFileInfo where(target);
    // The user took write access away from the folder, or read or write access from the old
    // file: it is not replaced, whoever we run as.
    if (PrivateFiles::ownerDenies(where.path(), W_OK | X_OK) || PrivateFiles::ownerDenies(target, R_OK | W_OK))
        return PrivateFiles::fileError(EACCES);
    // Named here rather than by mkostemp, so that the name is known before the file exists.
    for (int tries = 0; tries < kNameTries; ++tries) {
        QString temporary = temporaryFor(where);
        if (beforeMade)
            beforeMade(temporary);
        FileDescriptor fd(::open(QFile::encodeName(temporary).constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.isValid() && errno == EEXIST)
            continue;
        if (!fd.isValid())
            return PrivateFiles::fileError(errno);
        StagedFile staged(target, std::move(temporary), std::move(fd));
        ::flock(staged.fd_.get(), LOCK_EX);
        if (made)
            made(staged.temporary_, staged.fd_.get());
        if (auto failure = writeAll(staged.fd_.get(), bytes, stop))
            return *failure;
        return staged;
    }
    return PrivateFiles::fileError(EEXIST);
}

std::optional<FileStamp> StagedFile::stamp() const
{
    struct stat info { };
    if (!fd_.isValid() || ::fstat(fd_.get(), &info) != 0)
        return std::nullopt;
    return FileStamp::of(info);
}

std::optional<FileError> StagedFile::moveIntoPlace()
{
    const QByteArray target = QFile::encodeName(target_);
    // The file replaced stays open across the rename and is let go beside the caller: freeing
    // its blocks may wait for the disk as long as the flush did.
    FileDescriptor replaced(::open(target.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (::rename(QFile::encodeName(temporary_).constData(), target.constData()) != 0)
        return PrivateFiles::fileError(errno);
    temporary_.clear();
    BackgroundClose::close(std::move(replaced));
    return std::nullopt;
}

bool StagedFile::isTemporaryName(QStringView fileName, QStringView targetName)
{
    const qsizetype prefix = targetName.size() + 2; // "." name "."
    if (fileName.size() != prefix + kRandomLength || !fileName.startsWith(u'.')
        || !fileName.sliced(1).startsWith(targetName) || fileName[prefix - 1] != u'.')
        return false;
    for (const QChar c : fileName.sliced(prefix)) {
        if (!isAlphanumeric(c))
            return false;
    }
    return true;
}

bool StagedFile::removeIfStale(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const FileDescriptor fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isValid())
        return false;
    struct stat info { };
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // A writer holds its temporary locked until it is renamed or removed.
    return ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && ::unlink(name.constData()) == 0;
}

} // namespace qm
