/*
 * Prepares and runs a drag of files out of the shelf. of() filters the list first and composes the
 * picture from what is left, so the picture never shows a file that is not carried. run() then
 * hands both to Qt.
 */
#include "app/Modules/FileShelf/ShelfDrag.hpp"

#include <QDrag>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <algorithm>

#include <sys/stat.h>

namespace qm {

std::optional<ShelfDrag> ShelfDrag::of(const QList<QUrl>& urls, const std::optional<QIcon>& icon,
                                       qreal devicePixelRatio)
{
    QList<QUrl> files = existingFiles(urls);
    if (files.isEmpty()) {
        return std::nullopt;
    }
    QPixmap picture = composePreview(files, icon, devicePixelRatio);
    return ShelfDrag{std::move(files), std::move(picture)};
}

// Index 2 gives 2 x 3 = 6 points each way; index 7 is held at 4 and gives 12, so the picture stops
// growing after five files.
QPoint ShelfDrag::previewOffset(int index)
{
    const int step = std::min(index, previewPositions - 1) * previewStep;
    return {step, step};
}

QList<QUrl> ShelfDrag::existingFiles(const QList<QUrl>& urls)
{
    QList<QUrl> existing;
    existing.reserve(urls.size());
    for (const QUrl& url : urls) {
        struct stat info { };
        // Once for every file of a "Drag All": a plain stat, through links as a file manager follows them.
        if (url.isLocalFile() && ::stat(QFile::encodeName(url.toLocalFile()).constData(), &info) == 0) {
            existing << url;
        }
    }
    return existing;
}

// Expects at least one file, which of() has checked. Three files need 32 + 6 = 38 points, so at a
// ratio of 2 the pixmap is 76 pixels wide while painting still uses points.
QPixmap ShelfDrag::composePreview(const QList<QUrl>& files, const std::optional<QIcon>& icon, qreal devicePixelRatio)
{
    const int count = static_cast<int>(files.size());
    const int extent = previewIconSize + previewOffset(count - 1).x();
    QPixmap picture(QSize(extent, extent) * devicePixelRatio);
    picture.setDevicePixelRatio(devicePixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    static const QFileIconProvider provider;
    // Every file from the fifth on lies on the fifth position, each covering the one
    // before: only the last of them shows.
    for (int i = 0; i < count; ++i) {
        // With seven files this draws 0 to 3 and 6, and saves the icon lookup for 4 and 5.
        if (i >= previewPositions - 1 && i < count - 1) {
            continue;
        }
        const QIcon each = icon ? *icon : provider.icon(QFileInfo(files.at(i).toLocalFile()));
        each.paint(&painter, QRect(previewOffset(i), QSize(previewIconSize, previewIconSize)));
    }
    return picture;
}

void ShelfDrag::run(QWidget* source, const ShelfDrag& drag)
{
    auto* mime = new QMimeData;
    mime->setUrls(drag.urls);
    auto* platformDrag = new QDrag(source);
    // The QDrag takes ownership of the mime data, and Qt disposes of the QDrag after the drag, so
    // neither is deleted here.
    platformDrag->setMimeData(mime);
    platformDrag->setPixmap(drag.pixmap);
    platformDrag->setHotSpot(QPoint(previewIconSize / 2, previewIconSize / 2));
    platformDrag->exec(Qt::CopyAction, Qt::CopyAction);
}

} // namespace qm
