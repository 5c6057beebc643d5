/*
 * Converts a kind to and from its name, as plain text and as JSON. rawValue holds the only
 * spelling of the names, and parsing searches allClipboardItemKinds through it, so a new kind
 * needs both a case there and an entry in that array.
 */
#include "core/Storage/ClipboardItemKind.hpp"

#include "core/Storage/JsonReader.hpp"

#include <nlohmann/json.hpp>

namespace qm {

QString rawValue(ClipboardItemKind kind)
{
    switch (kind) {
    case ClipboardItemKind::text:
        return QStringLiteral("text");
    case ClipboardItemKind::image:
        return QStringLiteral("image");
    case ClipboardItemKind::files:
        return QStringLiteral("files");
    case ClipboardItemKind::color:
        return QStringLiteral("color");
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // about a forgotten case.
    return {};
}

std::optional<ClipboardItemKind> clipboardItemKindFromRaw(QStringView text)
{
    for (ClipboardItemKind kind : allClipboardItemKinds) {
        if (text == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

nlohmann::json toJson(ClipboardItemKind kind) { return json::fromString(rawValue(kind)); }

ClipboardItemKind clipboardItemKindFromJson(const nlohmann::json& value)
{
    const QString text = json::toString(value, "kind");
    if (auto kind = clipboardItemKindFromRaw(text))
        return *kind;
    throw JsonDecodeError("Unknown clipboard item kind \"" + text.toStdString() + "\"");
}

} // namespace qm
