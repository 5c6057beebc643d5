#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qm::test {

// A small file system of its own, made in an image file with mke2fs and loop-mounted for
// the test's lifetime: for what only shows on a file system made some other way than the
// one the tests run on. Needs root and loop devices; `unavailable()` says why not.
class LoopMountedVolume {
public:
    // `mkfsOptions` as mke2fs takes them ("-t", "ext4", "-I", "128").
    explicit LoopMountedVolume(const QStringList& mkfsOptions, int megabytes = 8)
    {
        if (!dir_.isValid()) {
            problem_ = QStringLiteral("no temporary folder");
            return;
        }
        if (::geteuid() != 0) {
            problem_ = QStringLiteral("mounting needs root");
            return;
        }
        const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mke2fs"), {"/usr/sbin", "/sbin"});
        if (mkfs.isEmpty()) {
            problem_ = QStringLiteral("mke2fs is not installed");
            return;
        }
        const QString image = dir_.filePath(QStringLiteral("volume.img"));
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(megabytes) * 1024 * 1024)) {
            problem_ = QStringLiteral("no room for the image");
            return;
        }
        file.close();
        mountPoint_ = dir_.filePath(QStringLiteral("mount"));
        QDir().mkpath(mountPoint_);
        if (const auto failed = run(mkfs, QStringList{"-q", "-F"} + mkfsOptions + QStringList{image})) {
            problem_ = QStringLiteral("mke2fs failed: ") + *failed;
            return;
        }
        if (const auto failed = run(QStringLiteral("mount"), {"-o", "loop", image, mountPoint_})) {
            problem_ = QStringLiteral("loop mounts are not available here: ") + *failed;
            return;
        }
        mounted_ = true;
    }
    ~LoopMountedVolume()
    {
        // Lazily, should a test still hold something open in it.
        if (mounted_)
            run(QStringLiteral("umount"), {"-l", mountPoint_});
    }
    LoopMountedVolume(const LoopMountedVolume&) = delete;
    LoopMountedVolume& operator=(const LoopMountedVolume&) = delete;

    // Why there is no volume; none when it is mounted.
    const std::optional<QString>& unavailable() const { return problem_; }
    QString path(const QString& relative = {}) const
    {
        return relative.isEmpty() ? mountPoint_ : mountPoint_ + QLatin1Char('/') + relative;
    }

    // Fills the volume with one file until not one more byte can be written (root's
    // reserved blocks too, as the tests run as root); false when it could not be filled.
    bool fillUp()
    {
        const int fd =
            ::open(QFile::encodeName(path(fillerName())).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        static const QByteArray chunk(1024 * 1024, 'f');
        bool full = false;
        for (qsizetype size = chunk.size(); size >= 1 && !full; size /= 16) {
            for (;;) {
                if (::write(fd, chunk.constData(), static_cast<size_t>(size)) >= 0)
                    continue;
                if (errno == EINTR)
                    continue;
                full = errno == ENOSPC && size <= 1;
                break;
            }
        }
        ::fsync(fd);
        ::close(fd);
        return full;
    }
    // Mounts the volume again read-only, or writable again; whether it could.
    bool setReadOnly(bool readOnly)
    {
        return mounted_
            && !run(QStringLiteral("mount"), {"-o", readOnly ? "remount,ro" : "remount,rw", mountPoint_}).has_value();
    }
    // Gives back what fillUp took.
    bool makeRoom()
    {
        const bool removed = QFile::remove(path(fillerName()));
        ::sync();
        return removed;
    }

private:
    static QString fillerName() { return QStringLiteral(".filler"); }

    // Why the tool failed; none when it succeeded.
    static std::optional<QString> run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(30000))
            return process.errorString();
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return QString::fromLocal8Bit(process.readAll()).trimmed();
        return std::nullopt;
    }

    QTemporaryDir dir_;
    QString mountPoint_;
    std::optional<QString> problem_;
    bool mounted_ = false;
};

} // namespace qm::test
