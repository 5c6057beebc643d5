/*
 * Supplies the fixed list of colours the editor offers, each with a stable id, an English name and
 * a text key for the translated name.
 */
#include "app/Modules/Screenshot/AnnotationColorOption.hpp"

namespace qm {

const QList<AnnotationColorOption>& AnnotationColorOption::palette()
{
    // Built at the first call and kept until the program ends, so references to it stay valid. The
    // order matters: a new session model starts with the first entry, so the list must not become
    // empty, and moving another colour to the front changes the default.
    static const QList<AnnotationColorOption> colors = {
        {QStringLiteral("crimson"), QStringLiteral("Crimson"), QColor::fromRgbF(0.85f, 0.25f, 0.24f),
         QStringLiteral("module.screenshot.color.crimson")},
        {QStringLiteral("champagne"), QStringLiteral("Champagne"), QColor::fromRgbF(0.784f, 0.663f, 0.494f),
         QStringLiteral("module.screenshot.color.champagne")},
        {QStringLiteral("slate"), QStringLiteral("Slate Blue"), QColor::fromRgbF(0.329f, 0.443f, 0.576f),
         QStringLiteral("module.screenshot.color.slate")},
        {QStringLiteral("sage"), QStringLiteral("Sage"), QColor::fromRgbF(0.255f, 0.55f, 0.42f),
         QStringLiteral("module.screenshot.color.sage")},
        {QStringLiteral("obsidian"), QStringLiteral("Obsidian"), QColor::fromRgbF(0.12f, 0.12f, 0.12f),
         QStringLiteral("module.screenshot.color.obsidian")},
        {QStringLiteral("ivory"), QStringLiteral("Ivory"), QColor::fromRgbF(0.98f, 0.98f, 0.98f),
         QStringLiteral("module.screenshot.color.ivory")},
    };
    return colors;
}

} // namespace qm
