#include "platform/ProcessExecutable.hpp"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace qm {

namespace {

// Far beyond any command a workspace could store; a longer one is not read at all.
constexpr qint64 commandLineBytesLimit = 256 * 1024;

// A link of /proc as the kernel gives it; empty when gone or replaced since (the kernel
// marks a deleted file " (deleted)").
QString procLink(qint64 pid, const char* name)
{
    const QString target =
        QFileInfo(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name))).symLinkTarget();
    return target.endsWith(QLatin1String(" (deleted)")) ? QString() : target;
}

} // namespace

QString readProcessExecutable(qint64 pid)
{
    if (pid <= 0)
        return {};
    const QString target = procLink(pid, "exe");
    return target.isEmpty() ? QString() : QFileInfo(target).canonicalFilePath();
}

std::optional<ProgramCommand> readProcessCommand(qint64 pid)
{
    ProgramCommand command;
    command.program = readProcessExecutable(pid);
    if (command.program.isEmpty())
        return std::nullopt;
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray line = file.read(commandLineBytesLimit + 1);
    if (line.size() > commandLineBytesLimit)
        return std::nullopt;
    // NUL after each argument; the first is the program's name as it was called.
    if (line.endsWith('\0'))
        line.chop(1);
    const QList<QByteArray> words = line.split('\0');
    for (qsizetype i = 1; i < words.size(); ++i)
        command.arguments << QFile::decodeName(words.at(i));
    command.folder = procLink(pid, "cwd");
    return command;
}

QString runnableProgram(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isAbsolute() || !info.isFile())
        return {};
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || ::access(QFile::encodeName(canonical).constData(), X_OK) != 0)
        return {};
    // A document with the executable bit (common on FAT and NTFS mounts) is no program.
    QFile file(canonical);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(4);
    return head == QByteArrayLiteral("\x7f" "ELF") || head.startsWith("#!") ? canonical : QString();
}

} // namespace qm
