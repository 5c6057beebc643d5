/*
 * Translates a studio tab into its id, its title in the UI language and its symbol name, and an id
 * back into its tab. The functions keep no state, and the way back is a search through the forward
 * mapping.
 */
#include "app/Modules/MicroUtilities/UtilityStudioTab.hpp"
#include "core/I18n/LocalizationManager.hpp"

namespace qm::UtilityStudioTabs {

QString rawValue(UtilityStudioTab tab)
{
    switch (tab) {
    case UtilityStudioTab::calculator:
        return QStringLiteral("calculator");
    case UtilityStudioTab::currency:
        return QStringLiteral("currency");
    case UtilityStudioTab::worldClock:
        return QStringLiteral("worldClock");
    case UtilityStudioTab::eyedropper:
        return QStringLiteral("eyedropper");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new tab lacks its case.
    return {};
}

std::optional<UtilityStudioTab> fromRawValue(const QString& raw)
{
    // Comparing against rawValue keeps both directions in step, but a tab left out of allCases
    // would not be found.
    for (UtilityStudioTab tab : allCases) {
        if (rawValue(tab) == raw) {
            return tab;
        }
    }
    return std::nullopt;
}

QString title(UtilityStudioTab tab, const LocalizationManager& texts)
{
    switch (tab) {
    case UtilityStudioTab::calculator:
        return texts.string(QStringLiteral("module.utilities.tab.calculator"));
    case UtilityStudioTab::currency:
        return texts.string(QStringLiteral("module.utilities.tab.currency"));
    case UtilityStudioTab::worldClock:
        // Spelled world_clock here although the raw value is worldClock, so a key cannot be built
        // from the raw value.
        return texts.string(QStringLiteral("module.utilities.tab.world_clock"));
    case UtilityStudioTab::eyedropper:
        return texts.string(QStringLiteral("module.utilities.tab.eyedropper"));
    }
    return {};
}

QString sfSymbol(UtilityStudioTab tab)
{
    switch (tab) {
    case UtilityStudioTab::calculator:
        return QStringLiteral("function");
    case UtilityStudioTab::currency:
        return QStringLiteral("dollarsign.arrow.circlepath");
    case UtilityStudioTab::worldClock:
        return QStringLiteral("globe");
    case UtilityStudioTab::eyedropper:
        return QStringLiteral("eyedropper");
    }
    return {};
}

} // namespace qm::UtilityStudioTabs
