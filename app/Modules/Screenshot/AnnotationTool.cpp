/*
 * Gives each drawing tool its raw name, symbol name and tooltip text. One table holds all three
 * and the enum value is the index into it, while the way back from a raw name walks allCases and
 * compares against that same table.
 */
#include "app/Modules/Screenshot/AnnotationTool.hpp"

#include "core/I18n/LocalizationManager.hpp"

namespace qm::AnnotationTools {

namespace {

struct ToolInfo {
    const char* raw;
    const char* symbol;
    const char16_t* label; // text key
};

// The rows must stand in the order of the enum's values, because info indexes by value without a
// range check: mosaic is 4 and takes the fifth row.
constexpr ToolInfo infos[] = {
    {"rectangle", "rectangle", u"module.screenshot.tool.rectangle"},
    {"ellipse", "circle", u"module.screenshot.tool.ellipse"},
    {"arrow", "arrow.up.right", u"module.screenshot.tool.arrow"},
    {"freehand", "pencil.tip", u"module.screenshot.tool.pen"},
    {"mosaic", "eye.slash", u"module.screenshot.tool.redact"},
    {"text", "textformat", u"module.screenshot.tool.text"},
    {"stamp", "1.circle", u"module.screenshot.tool.stamp"},
};

const ToolInfo& info(AnnotationTool tool) { return infos[static_cast<int>(tool)]; }

} // namespace

// Kept in enum order as well: the toolbar builds its buttons from this list and later finds them
// by enum value.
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

QString label(AnnotationTool tool, const LocalizationManager& texts)
{
    return texts.string(QString::fromUtf16(info(tool).label));
}

} // namespace qm::AnnotationTools
