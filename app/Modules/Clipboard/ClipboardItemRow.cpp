#include "app/Modules/Clipboard/ClipboardItemRow.hpp"

#include "core/Engines/GraphemeScanner.hpp"

namespace qm {

QString ClipboardItemRow::fileName(const QUrl& url)
{
    QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (path == QLatin1String("/"))
        return path;
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString ClipboardItemRow::title(const ClipboardItem& item)
{
    switch (item.kind) {
    case ClipboardItemKind::text: {
        const QStringView text = item.textContent ? QStringView(*item.textContent) : QStringView();
        qsizetype start = 0;
        while (start < text.size() && text[start].isSpace())
            ++start;
        qsizetype end = std::min(text.size(), start + titleScanLength);
        if (end == text.size())
            while (end > start && text[end - 1].isSpace())
                --end;
        QString head = text.sliced(start, end - start).toString();
        head.replace(u'\n', u' ');
        return head;
    }
    case ClipboardItemKind::image:
        return QStringLiteral("Image Capture");
    case ClipboardItemKind::files:
        if (item.fileURLs.isEmpty())
            return QStringLiteral("Files");
        if (item.fileURLs.size() == 1)
            return fileName(item.fileURLs.first());
        return fileName(item.fileURLs.first()) + QStringLiteral(" +") + QString::number(item.fileURLs.size() - 1);
    case ClipboardItemKind::color:
        return item.colorHex.value_or(QStringLiteral("#000000"));
    }
    return {};
}

qsizetype ClipboardItemRow::characterCount(const ClipboardItem& item)
{
    if (!item.textContent)
        return 0;
    thread_local GraphemeScanner scanner;
    return scanner.count(*item.textContent);
}

QString ClipboardItemRow::subtitle(const ClipboardItem& item, qsizetype characterCount)
{
    switch (item.kind) {
    case ClipboardItemKind::text:
        return QString::number(characterCount) + QStringLiteral(" chars");
    case ClipboardItemKind::image:
        return QStringLiteral("PNG Image");
    case ClipboardItemKind::files:
        return QString::number(item.fileURLs.size()) + QStringLiteral(" item(s)");
    case ClipboardItemKind::color:
        return QStringLiteral("Color Swatch");
    }
    return {};
}

QString ClipboardItemRow::subtitle(const ClipboardItem& item)
{
    return subtitle(item, item.kind == ClipboardItemKind::text ? characterCount(item) : 0);
}

QString ClipboardItemRow::kindSymbol(ClipboardItemKind kind)
{
    switch (kind) {
    case ClipboardItemKind::text:
        return QStringLiteral("doc.text");
    case ClipboardItemKind::image:
        return QStringLiteral("photo");
    case ClipboardItemKind::files:
        return QStringLiteral("folder");
    case ClipboardItemKind::color:
        return QStringLiteral("paintpalette");
    }
    return QStringLiteral("doc.text");
}

QString ClipboardItemRow::kindTitle(ClipboardItemKind kind)
{
    switch (kind) {
    case ClipboardItemKind::text:
        return QStringLiteral("Text");
    case ClipboardItemKind::image:
        return QStringLiteral("Image");
    case ClipboardItemKind::files:
        return QStringLiteral("Files");
    case ClipboardItemKind::color:
        return QStringLiteral("Color");
    }
    return {};
}

QString ClipboardItemRow::sourceLabel(const QString& applicationID)
{
    return applicationID.mid(applicationID.lastIndexOf(u'.') + 1);
}

} // namespace qm
