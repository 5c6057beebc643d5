#pragma once

#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QUrl>
#include <optional>

class QWidget;

namespace qm {

// What one drag out of the shelf carries: the files that still exist, in order, and the
// picture under the pointer (one icon per file, each offset by min(i, 4) x 3 points).
struct ShelfDrag {
    static constexpr int previewIconSize = 32;
    static constexpr int previewStep = 3;
    static constexpr int previewPositions = 5;

    QList<QUrl> urls;
    QPixmap pixmap;

    // The drag of those of `urls` that still exist, with `icon` (absent: each file's own)
    // for each; none when no file is left.
    static std::optional<ShelfDrag> of(const QList<QUrl>& urls, const std::optional<QIcon>& icon,
                                       qreal devicePixelRatio);
    // The top-left corner of the i-th file's icon in the drag picture.
    static QPoint previewOffset(int index);
    static QList<QUrl> existingFiles(const QList<QUrl>& urls);
    // Icons of `files` (or `icon` for each) stacked at their offsets.
    static QPixmap composePreview(const QList<QUrl>& files, const std::optional<QIcon>& icon, qreal devicePixelRatio);
    // Runs the platform drag (Qt's XDND) from `source`: outside the program a drop copies,
    // and the shelf keeps its items and their files.
    static void run(QWidget* source, const ShelfDrag& drag);
};

} // namespace qm
