#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>
#include <cstdint>
#include <optional>

namespace qm {

class LocalizationManager;

enum class ShelfItemKind : std::uint8_t {
    file,
    image,
    text,
};

// One thing staged on the file shelf: a file or folder where it lies, or a file the shelf
// wrote for a dropped image or text. What only the file itself tells (its size, whether it
// is a folder, its type) is learnt beside the UI thread, a moment after the item is staged
// (`ShelfFileInspector`); the item's icon is made as it is shown (`FileShelfIcons`).
struct FileShelfItem {
    QUuid id;
    QString path; // absolute and cleaned
    std::optional<std::int64_t> byteSize; // none until the file has been looked at
    ShelfItemKind kind = ShelfItemKind::file;
    bool isTemporaryGeneratedFile = false; // only these are ever deleted by the shelf
    bool isFolder = false;
    QString type; // the MIME type's name, once looked at; empty for a folder

    // The last component of the path: the dropped file's own name, or the generated one.
    // Made when asked for, so a shelf of thousands keeps each name once.
    QString displayName() const { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }
    QUrl url() const { return QUrl::fromLocalFile(path); }
    // Empty while the size is not known.
    QString formattedSize(const LocalizationManager& texts) const;
};

} // namespace qm

// Its members move as bytes: a list of thousands grows without moving each one.
Q_DECLARE_TYPEINFO(qm::FileShelfItem, Q_RELOCATABLE_TYPE);
