#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace qm {

class LocalizationManager;

// The editor's drawing tools, in toolbar order.
enum class AnnotationTool : std::uint8_t {
    rectangle,
    ellipse,
    arrow,
    freehand,
    mosaic,
    text,
    stamp
};

namespace AnnotationTools {

const std::array<AnnotationTool, 7>& allCases();
// "rectangle", "ellipse", "arrow", "freehand", "mosaic", "text", "stamp".
QString rawValue(AnnotationTool tool);
// Exactly the seven raw values; nothing for any other text ("Pen" included).
std::optional<AnnotationTool> fromRawValue(const QString& raw);
QString sfSymbol(AnnotationTool tool);
// The tooltip, in the UI language.
QString label(AnnotationTool tool, const LocalizationManager& texts);

} // namespace AnnotationTools
} // namespace qm
