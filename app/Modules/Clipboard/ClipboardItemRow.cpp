/*
 * Turns a history entry into the short strings and symbol names a row shows. Each method branches
 * on the entry's kind and keeps no state of the entry between calls, so a row can ask at every
 * paint. Work per paint is bounded by reading only the head of a long text or URL; the exception
 * is counting characters, which walks the whole text, and for that one subtitle() overload takes a
 * count made earlier.
 */
#include "app/Modules/Clipboard/ClipboardItemRow.hpp"

#include "core/Engines/GraphemeScanner.hpp"
#include "core/I18n/LocalizationManager.hpp"

namespace qm {

namespace {

// The path, whole but for a URL longer than any path could be: a row decodes no more
// than its head at each paint.
QString shownPath(const FileURLList& urls, qsizetype index)
{
    constexpr qsizetype longestPath = 64 * 1024;
    // The size compared is that of the encoded URL, so the limit is checked before anything is
    // decoded.
    if (urls.encodedSizeAt(index) <= longestPath)
        return urls.pathAt(index);
    return QUrl(QString::fromLatin1(urls.encodedHeadAt(index, longestPath))).path();
}

} // namespace

QString ClipboardItemRow::fileName(const FileURLList& urls, qsizetype index)
{
    QString path = shownPath(urls, index);
    // A folder's URL may end in a slash: "/home/docs/" becomes "/home/docs" and shows as "docs".
    // Stopping at one character keeps the root as "/".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (path == QLatin1String("/"))
        return path;
    // Without a slash lastIndexOf() gives -1, so the slice starts at 0 and the whole path is the
    // name.
    return path.sliced(path.lastIndexOf(u'/') + 1).left(titleScanLength);
}

QString ClipboardItemRow::filePath(const FileURLList& urls, qsizetype index)
{
    return shownPath(urls, index).left(titleScanLength);
}

QString ClipboardItemRow::title(const ClipboardItem& item, const LocalizationManager& texts)
{
    switch (item.kind) {
    case ClipboardItemKind::text: {
        const QStringView text = item.textContent ? QStringView(*item.textContent) : QStringView();
        qsizetype start = 0;
        while (start < text.size() && text[start].isSpace())
            ++start;
        // The end is trimmed only when the window reaches the end of the text. "  hello \n" has
        // start 2 and end 9, which moves back to 7 and leaves "hello"; in a longer text the cut at
        // 1024 characters past the start stays where it falls.
        qsizetype end = std::min(text.size(), start + titleScanLength);
        if (end == text.size())
            while (end > start && text[end - 1].isSpace())
                --end;
        QString head = text.sliced(start, end - start).toString();
        head.replace(u'\n', u' ');
        return head;
    }
    case ClipboardItemKind::image:
        return texts.string(QStringLiteral("module.clipboard.row.image_title"));
    case ClipboardItemKind::files:
        if (item.fileURLs.isEmpty())
            return texts.string(QStringLiteral("module.clipboard.row.files_title"));
        if (item.fileURLs.size() == 1)
            return fileName(item.fileURLs, 0);
        // Three files, the first named a.txt, read "a.txt +2".
        return fileName(item.fileURLs, 0) + QStringLiteral(" +") + QString::number(item.fileURLs.size() - 1);
    case ClipboardItemKind::color:
        return item.colorHex.value_or(QStringLiteral("#000000"));
    }
    return {};
}

bool ClipboardItemRow::hasOwnTitle(const ClipboardItem& item)
{
    return item.kind == ClipboardItemKind::image || (item.kind == ClipboardItemKind::files && item.fileURLs.isEmpty());
}

qsizetype ClipboardItemRow::characterCount(const ClipboardItem& item)
{
    if (!item.textContent)
        return 0;
    // One scanner per thread is reused from call to call instead of being built for each entry.
    thread_local GraphemeScanner scanner;
    return scanner.count(*item.textContent);
}

QString ClipboardItemRow::subtitle(const ClipboardItem& item, qsizetype characterCount,
                                   const LocalizationManager& texts)
{
    switch (item.kind) {
    case ClipboardItemKind::text:
        return texts.plural(QStringLiteral("module.clipboard.row.chars"), characterCount);
    case ClipboardItemKind::image:
        return texts.string(QStringLiteral("module.clipboard.row.image_subtitle"));
    case ClipboardItemKind::files:
        return texts.plural(QStringLiteral("module.clipboard.row.files_subtitle"), item.fileURLs.size());
    case ClipboardItemKind::color:
        return texts.string(QStringLiteral("module.clipboard.row.color_subtitle"));
    }
    return {};
}

QString ClipboardItemRow::subtitle(const ClipboardItem& item, const LocalizationManager& texts)
{
    // Only a text's subtitle uses the count, so the other kinds pass 0 and skip the scan.
    return subtitle(item, item.kind == ClipboardItemKind::text ? characterCount(item) : 0, texts);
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

QString ClipboardItemRow::kindTitle(ClipboardItemKind kind, const LocalizationManager& texts)
{
    switch (kind) {
    case ClipboardItemKind::text:
        return texts.string(QStringLiteral("module.clipboard.kind.text"));
    case ClipboardItemKind::image:
        return texts.string(QStringLiteral("module.clipboard.kind.image"));
    case ClipboardItemKind::files:
        return texts.string(QStringLiteral("module.clipboard.kind.files"));
    case ClipboardItemKind::color:
        return texts.string(QStringLiteral("module.clipboard.kind.color"));
    }
    return {};
}

QString ClipboardItemRow::sourceLabel(const QString& applicationID)
{
    // "org.example.editor" gives "editor". Without a dot the index is -1 and mid(0) returns the
    // whole id.
    return applicationID.mid(applicationID.lastIndexOf(u'.') + 1);
}

} // namespace qm
