#pragma once

#include <QIcon>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <cstdint>

namespace qm {

class LocalizationManager;

enum class ShelfItemKind : std::uint8_t {
    file,
    image,
    text,
};

// One thing staged on the file shelf: a file or folder where it lies, or a file the shelf
// wrote for a dropped image or text.
struct FileShelfItem {
    QUuid id;
    QString path; // absolute and cleaned
    QString displayName;
    std::int64_t byteSize = 0;
    ShelfItemKind kind = ShelfItemKind::file;
    bool isTemporaryGeneratedFile = false; // only these are ever deleted by the shelf
    QIcon icon;

    QUrl url() const { return QUrl::fromLocalFile(path); }
    QString formattedSize(const LocalizationManager& texts) const;
};

} // namespace qm
