#pragma once

#include "core/Storage/ClipboardItem.hpp"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace qm {

class LocalizationManager;

// The history panel's filter chips, in their order.
enum class ClipboardFilterKind : std::uint8_t {
    all,
    text,
    image,
    files,
    color,
    pinned,
};

inline constexpr std::array<ClipboardFilterKind, 6> allClipboardFilterKinds = {
    ClipboardFilterKind::all,   ClipboardFilterKind::text,  ClipboardFilterKind::image,
    ClipboardFilterKind::files, ClipboardFilterKind::color, ClipboardFilterKind::pinned,
};

QString rawValue(ClipboardFilterKind kind);
// Exactly the six raw values.
std::optional<ClipboardFilterKind> clipboardFilterKindFromRaw(const QString& raw);
// "All", "Text", "Images", "Files", "Colors", "Pinned".
// The chip's title in the UI language.
QString title(ClipboardFilterKind kind, const LocalizationManager& texts);
QString sfSymbol(ClipboardFilterKind kind);
// Whether the filter keeps the item.
bool keeps(ClipboardFilterKind kind, const ClipboardItem& item);

} // namespace qm
