/*
 * Maps each filter to its raw value, title key and symbol through one table, and decides which
 * items a filter lets through. The lookups by kind index the table directly, while the way back
 * from a raw value searches it.
 */
#include "app/Modules/Clipboard/ClipboardFilterKind.hpp"

#include "core/I18n/LocalizationManager.hpp"

namespace qm {

namespace {

struct Row {
    ClipboardFilterKind kind;
    const char* raw;
    const char* title; // text key
    const char* symbol;
};

// Rows must stand in the enum's order, because row() uses the enum value as index and never reads
// the kind field: pinned is 5 and takes the sixth row. A new filter needs its row here and a case
// in keeps().
constexpr Row kRows[] = {
    {ClipboardFilterKind::all, "all", "module.clipboard.filter.all", "tray.full"},
    {ClipboardFilterKind::text, "text", "module.clipboard.filter.text", "doc.text"},
    {ClipboardFilterKind::image, "image", "module.clipboard.filter.image", "photo"},
    {ClipboardFilterKind::files, "files", "module.clipboard.filter.files", "folder"},
    {ClipboardFilterKind::color, "color", "module.clipboard.filter.color", "paintpalette"},
    {ClipboardFilterKind::pinned, "pinned", "module.clipboard.filter.pinned", "pin"},
};

const Row& row(ClipboardFilterKind kind) { return kRows[static_cast<std::size_t>(kind)]; }

} // namespace

QString rawValue(ClipboardFilterKind kind) { return QString::fromLatin1(row(kind).raw); }

std::optional<ClipboardFilterKind> clipboardFilterKindFromRaw(const QString& raw)
{
    // The comparison is exact and case-sensitive: "text" is found, "Text" or an empty string gives
    // nullopt.
    for (const Row& r : kRows)
        if (raw == QLatin1String(r.raw))
            return r.kind;
    return std::nullopt;
}

QString title(ClipboardFilterKind kind, const LocalizationManager& texts)
{
    return texts.string(QString::fromLatin1(row(kind).title));
}

QString sfSymbol(ClipboardFilterKind kind) { return QString::fromLatin1(row(kind).symbol); }

bool keeps(ClipboardFilterKind kind, const ClipboardItem& item)
{
    switch (kind) {
    case ClipboardFilterKind::all:
        return true;
    case ClipboardFilterKind::text:
        return item.kind == ClipboardItemKind::text;
    case ClipboardFilterKind::image:
        return item.kind == ClipboardItemKind::image;
    case ClipboardFilterKind::files:
        return item.kind == ClipboardItemKind::files;
    case ClipboardFilterKind::color:
        return item.kind == ClipboardItemKind::color;
    case ClipboardFilterKind::pinned:
        // Pinning is independent of the item's kind, so a pinned image passes both the image and
        // the pinned filter.
        return item.isPinned;
    }
    return false;
}

} // namespace qm
