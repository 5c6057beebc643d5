#include "app/Modules/Clipboard/ClipboardFilterKind.hpp"

namespace qm {

namespace {

struct Row {
    ClipboardFilterKind kind;
    const char* raw;
    const char* title;
    const char* symbol;
};

constexpr Row kRows[] = {
    {ClipboardFilterKind::all, "all", "All", "tray.full"},
    {ClipboardFilterKind::text, "text", "Text", "doc.text"},
    {ClipboardFilterKind::image, "image", "Images", "photo"},
    {ClipboardFilterKind::files, "files", "Files", "folder"},
    {ClipboardFilterKind::color, "color", "Colors", "paintpalette"},
    {ClipboardFilterKind::pinned, "pinned", "Pinned", "pin"},
};

const Row& row(ClipboardFilterKind kind) { return kRows[static_cast<std::size_t>(kind)]; }

} // namespace

QString rawValue(ClipboardFilterKind kind) { return QString::fromLatin1(row(kind).raw); }

std::optional<ClipboardFilterKind> clipboardFilterKindFromRaw(const QString& raw)
{
    for (const Row& r : kRows)
        if (raw == QLatin1String(r.raw))
            return r.kind;
    return std::nullopt;
}

QString title(ClipboardFilterKind kind) { return QString::fromLatin1(row(kind).title); }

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
        return item.isPinned;
    }
    return false;
}

} // namespace qm
