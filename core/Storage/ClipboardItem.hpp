#pragma once

#include "core/Storage/ClipboardItemKind.hpp"
#include "core/Storage/FileURLList.hpp"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

namespace qm {

// One clipboard history entry, as stored in one row of the clipboard database.
struct ClipboardItem {
    QUuid id;
    ClipboardItemKind kind = ClipboardItemKind::text;
    std::optional<QString> textContent;
    std::optional<QString> imagePath; // absolute path of the PNG file
    FileURLList fileURLs;
    std::optional<QString> colorHex;
    std::optional<QString> sourceAppBundleID;
    QDateTime createdAt; // when the content was last copied
    bool isPinned = false;
    QString contentHash; // 64 lower-case hexadecimal digits, unique in the table

    friend bool operator==(const ClipboardItem&, const ClipboardItem&) = default;
};

size_t qHash(const ClipboardItem& item, size_t seed = 0) noexcept;

} // namespace qm
