#pragma once

#include "core/Storage/ClipboardItem.hpp"

#include <QString>

namespace qm {

class LocalizationManager;

// What one history row shows of an entry, and the preview's labels, in the UI language.
class ClipboardItemRow {
public:
    // Text: the text trimmed, line feeds as spaces (only its head is looked at: a row is
    // one line); image: "Image Capture"; files: the first file's name, " +" and the number
    // of the others; colour: its hex, else "#000000".
    static QString title(const ClipboardItem& item, const LocalizationManager& texts);
    // Whether that title is the program's own text rather than the entry's content.
    static bool hasOwnTitle(const ClipboardItem& item);
    // Text: "<n> chars", n the user-perceived characters of the whole untrimmed text;
    // "PNG Image"; "<n> items"; "Color Swatch".
    static QString subtitle(const ClipboardItem& item, const LocalizationManager& texts);
    // The characters a text entry counts (0 without text).
    static qsizetype characterCount(const ClipboardItem& item);
    static QString subtitle(const ClipboardItem& item, qsizetype characterCount, const LocalizationManager& texts);
    // The symbol of the entry's kind where no picture stands for it.
    static QString kindSymbol(ClipboardItemKind kind);
    // The preview's badge: "Text", "Image", "Files", "Color".
    static QString kindTitle(ClipboardItemKind kind, const LocalizationManager& texts);
    // The part of an application id after its last ".", all of it without one.
    static QString sourceLabel(const QString& applicationID);
    // What shows of the file at `index` of a list: its name, the last component of its
    // path ("/" for the root), and its path (a local file's, else the URL's), each at most
    // a row's worth. A URL longer than any path is read at its head only.
    static QString fileName(const FileURLList& urls, qsizetype index);
    static QString filePath(const FileURLList& urls, qsizetype index);

    // How much of a text a title reads: a row shows one line of it.
    static constexpr qsizetype titleScanLength = 1024;
};

} // namespace qm
