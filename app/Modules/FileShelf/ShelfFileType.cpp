/*
 * Finds a file's MIME type from the cheapest evidence that settles it: the stat mode for folders
 * and special files, then the name, then the first bytes. A file is opened only if its name gives
 * no type or several, and if it cannot be opened the name alone has to do. `info` must describe
 * the target of a link, since a link's own mode matches none of the mode tests.
 */
#include "app/Modules/FileShelf/ShelfFileType.hpp"

#include "app/Modules/FileShelf/ShelfFileInspector.hpp"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

#include <algorithm>

namespace qm::ShelfFileType {

QMimeType of(const QString& path, const struct stat& info)
{
    const QMimeDatabase mimes;
    if (S_ISDIR(info.st_mode))
        return mimes.mimeTypeForName(QStringLiteral("inode/directory"));
    if (S_ISCHR(info.st_mode))
        return mimes.mimeTypeForName(QStringLiteral("inode/chardevice"));
    if (S_ISBLK(info.st_mode))
        return mimes.mimeTypeForName(QStringLiteral("inode/blockdevice"));
    if (S_ISFIFO(info.st_mode))
        return mimes.mimeTypeForName(QStringLiteral("inode/fifo"));
    if (S_ISSOCK(info.st_mode))
        return mimes.mimeTypeForName(QStringLiteral("inode/socket"));
    const QList<QMimeType> byName = mimes.mimeTypesForFileName(QFileInfo(path).fileName());
    if (byName.size() == 1)
        return byName.constFirst();
    QFile file;
    if (!ShelfFileInspector::openForReading(path, file)) {
        // Unread, as the database names it: the first of its names, else any data at all.
        if (byName.isEmpty())
            return mimes.mimeTypeForName(QStringLiteral("application/octet-stream"));
        // The smallest name in plain string order, so the choice does not hang on the order of the
        // list.
        return *std::min_element(byName.cbegin(), byName.cend(),
                                 [](const QMimeType& a, const QMimeType& b) { return a.name() < b.name(); });
    }
    // As much as the database looks at.
    constexpr qint64 head = 16 * 1024;
    return mimes.mimeTypeForFileNameAndData(path, file.read(head));
}

} // namespace qm::ShelfFileType
