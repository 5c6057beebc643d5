#include "app/Modules/Screenshot/AnnotationTool.hpp"

namespace qm::AnnotationTools {

namespace {

struct ToolInfo {
    const char* raw;
    const char* symbol;
    const char* label;
};

constexpr ToolInfo infos[] = {
    {"rectangle", "rectangle", "Rectangle"}, {"ellipse", "circle", "Ellipse"},  {"arrow", "arrow.up.right", "Arrow"},
    {"freehand", "pencil.tip", "Pen"},       {"mosaic", "eye.slash", "Redact"}, {"text", "textformat", "Text"},
    {"stamp", "1.circle", "Stamp"},
};

const ToolInfo& info(AnnotationTool tool) { return infos[static_cast<int>(tool)]; }

} // namespace

const std::array<AnnotationTool, 7>& allCases()
{
    static constexpr std::array<AnnotationTool, 7> all = {
        AnnotationTool::rectangle, AnnotationTool::ellipse, AnnotationTool::arrow, AnnotationTool::freehand,
        AnnotationTool::mosaic,    AnnotationTool::text,    AnnotationTool::stamp,
    };
    return all;
}

QString rawValue(AnnotationTool tool) { return QString::fromLatin1(info(tool).raw); }

std::optional<AnnotationTool> fromRawValue(const QString& raw)
{
    for (AnnotationTool tool : allCases()) {
        if (raw == QLatin1String(info(tool).raw)) {
            return tool;
        }
    }
    return std::nullopt;
}

QString sfSymbol(AnnotationTool tool) { return QString::fromLatin1(info(tool).symbol); }

QString label(AnnotationTool tool) { return QString::fromLatin1(info(tool).label); }

} // namespace qm::AnnotationTools
