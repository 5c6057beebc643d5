#pragma once

#include "core/Storage/ClipboardItem.hpp"
#include "platform/ClipboardContents.hpp"

#include <QByteArray>
#include <QString>
#include <optional>
#include <variant>

namespace qm {

// What paste-back puts on the clipboard for a history item, worked out before the
// clipboard is touched: an item with nothing to give leaves the clipboard as it is.
class ClipboardPayload {
public:
    // Nothing to paste from an item of this kind.
    struct Empty {
        ClipboardItemKind kind;
    };
    using Result = std::variant<ClipboardContents, Empty>;

    // The item as stored (text, the image file's PNG, the files, the colour), or with
    // `plainText` its plain text alone. An image's PNG comes as `imagePng`, read from its
    // file beforehand (`ClipboardImageLoader::readPng`); nothing to paste without it.
    static Result forItem(const ClipboardItem& item, bool plainText,
                          std::optional<QByteArray> imagePng = std::nullopt);
    // Whether the payload needs the item's image file read first.
    static bool readsImageFile(const ClipboardItem& item, bool plainText);
    // Text: the text; image: its file's path; files: their paths, one a line; colour: the
    // hex, else the text. Empty when the item holds none of these.
    static QString plainTextRepresentation(const ClipboardItem& item);
};

} // namespace qm
