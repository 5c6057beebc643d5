#include "core/Storage/AtomicFile.hpp"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace qm::AtomicFile {

std::optional<QString> write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    // Never fall back to writing the target in place: that is exactly the torn file we avoid.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    // commit() flushes to disk before the rename.
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> ensureFolder(const QString& folder)
{
    if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink())
        return std::nullopt;
    if (!QDir().mkpath(folder))
        return QStringLiteral("Could not create the folder %1.").arg(QDir::toNativeSeparators(folder));
    return std::nullopt;
}

} // namespace qm::AtomicFile
