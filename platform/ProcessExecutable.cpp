#include "platform/ProcessExecutable.hpp"

#include <QFileInfo>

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

} // namespace qm
