#include "platform/ProcessExecutable.hpp"

#include <QFile>
#include <QFileInfo>
#include <unistd.h>

namespace qm {

QString readProcessExecutable(qint64 pid)
{
    if (pid <= 0)
        return {};
    const QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    // The kernel marks a program file replaced since the start " (deleted)".
    if (target.isEmpty() || target.endsWith(QLatin1String(" (deleted)")))
        return {};
    return QFileInfo(target).canonicalFilePath();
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
