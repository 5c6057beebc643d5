#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qm {

// What one clipboard history entry holds; the raw value (the name) is stored.
enum class ClipboardItemKind : std::uint8_t {
    text,
    image,
    files,
    color,
};

inline constexpr std::array<ClipboardItemKind, 4> allClipboardItemKinds = {
    ClipboardItemKind::text,
    ClipboardItemKind::image,
    ClipboardItemKind::files,
    ClipboardItemKind::color,
};

QString rawValue(ClipboardItemKind kind);
// Exact, case-sensitive match of one of the four raw values.
std::optional<ClipboardItemKind> clipboardItemKindFromRaw(QStringView text);

nlohmann::json toJson(ClipboardItemKind kind);
// Throws JsonDecodeError for anything but one of the four raw values.
ClipboardItemKind clipboardItemKindFromJson(const nlohmann::json& value);

} // namespace qm
