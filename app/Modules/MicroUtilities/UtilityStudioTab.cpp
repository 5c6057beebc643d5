#include "app/Modules/MicroUtilities/UtilityStudioTab.hpp"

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
    return {};
}

std::optional<UtilityStudioTab> fromRawValue(const QString& raw)
{
    for (UtilityStudioTab tab : allCases) {
        if (rawValue(tab) == raw) {
            return tab;
        }
    }
    return std::nullopt;
}

QString title(UtilityStudioTab tab)
{
    switch (tab) {
    case UtilityStudioTab::calculator:
        return QStringLiteral("Calculator");
    case UtilityStudioTab::currency:
        return QStringLiteral("Currency");
    case UtilityStudioTab::worldClock:
        return QStringLiteral("World Clock");
    case UtilityStudioTab::eyedropper:
        return QStringLiteral("Eyedropper");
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
