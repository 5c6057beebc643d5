/*
 * Completes a file path with its required suffix and picks a folder to save in.
 */
#include "platform/FileDialogs.hpp"

#include <QDir>
#include <QFileInfo>

namespace qm {

QString SaveFileRequest::withRequiredSuffix(const QString& path) const
{
    // With suffix txt, notes becomes notes.txt, while A.TXT stays as it is.
    if (requiredSuffix.isEmpty() || path.endsWith(QLatin1Char('.') + requiredSuffix, Qt::CaseInsensitive)) {
        return path;
    }
    return path + QLatin1Char('.') + requiredSuffix;
}

QString saveFolderFor(QStandardPaths::StandardLocation kind)
{
    const QString folder = QStandardPaths::writableLocation(kind);
    // The standard location may be named without existing on disk, hence the fallback.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

} // namespace qm
