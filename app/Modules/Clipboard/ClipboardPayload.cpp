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
        QStringList paths;
        for (const QUrl& url : item.fileURLs)
            paths << (url.isLocalFile() ? url.toLocalFile() : url.path());
        return paths.join(u'\n');
    }
    case ClipboardItemKind::color:
        return item.colorHex ? *item.colorHex : item.textContent.value_or(QString());
    }
    return {};
}

bool ClipboardPayload::readsImageFile(const ClipboardItem& item, bool plainText)
{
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
        const QString hex = plainTextRepresentation(item);
        if (!hex.isEmpty())
            return ClipboardContents::ofText(hex);
        break;
    }
    }
    return Empty{item.kind};
}

} // namespace qm
