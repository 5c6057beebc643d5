/*
 * Turns a history item into the contents that a paste puts on the clipboard, or into Empty with
 * the item's kind when it holds nothing usable. Nothing here touches the clipboard or the disk:
 * the caller asks readsImageFile first and hands the bytes it read to forItem.
 */
#include "app/Modules/Clipboard/ClipboardPayload.hpp"

namespace qm {

QString ClipboardPayload::plainTextRepresentation(const ClipboardItem& item)
{
    switch (item.kind) {
    case ClipboardItemKind::text:
        return item.textContent.value_or(QString());
    case ClipboardItemKind::image:
        return item.imagePath.value_or(QString());
    case ClipboardItemKind::files: {
        QString paths;
        for (qsizetype i = 0; i < item.fileURLs.size(); ++i) {
            // The line feed goes before every path but the first, so two files give two lines with
            // none trailing.
            if (i > 0)
                paths += u'\n';
            paths += item.fileURLs.pathAt(i);
        }
        return paths;
    }
    case ClipboardItemKind::color:
        return item.colorHex ? *item.colorHex : item.textContent.value_or(QString());
    }
    return {};
}

bool ClipboardPayload::readsImageFile(const ClipboardItem& item, bool plainText)
{
    // An image without a path answers false; forItem then gets no bytes for it and returns Empty.
    return !plainText && item.kind == ClipboardItemKind::image && item.imagePath;
}

ClipboardPayload::Result ClipboardPayload::forItem(const ClipboardItem& item, bool plainText,
                                                   std::optional<QByteArray> imagePng)
{
    if (plainText) {
        const QString text = plainTextRepresentation(item);
        if (text.isEmpty())
            return Empty{item.kind};
        return ClipboardContents::ofText(text);
    }
    switch (item.kind) {
    case ClipboardItemKind::text:
        if (item.textContent && !item.textContent->isEmpty())
            return ClipboardContents::ofText(*item.textContent);
        break;
    case ClipboardItemKind::image:
        if (imagePng)
            return ClipboardContents::ofImage(QStringLiteral("image/png"), std::move(*imagePng));
        break;
    case ClipboardItemKind::files:
        if (!item.fileURLs.isEmpty())
            return ClipboardContents::ofFileURLs(item.fileURLs);
        break;
    case ClipboardItemKind::color: {
        // A colour is pasted as text in both modes, so the fallback from hex to text is shared
        // with the plain-text path.
        const QString hex = plainTextRepresentation(item);
        if (!hex.isEmpty())
            return ClipboardContents::ofText(hex);
        break;
    }
    }
    return Empty{item.kind};
}

} // namespace qm
