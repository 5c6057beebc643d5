#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace qm {

class LocalizationManager;

// The studio's four tools, in the order of its tab row.
enum class UtilityStudioTab : std::uint8_t {
    calculator,
    currency,
    worldClock,
    eyedropper
};

namespace UtilityStudioTabs {

inline constexpr std::array<UtilityStudioTab, 4> allCases = {UtilityStudioTab::calculator, UtilityStudioTab::currency,
                                                             UtilityStudioTab::worldClock,
                                                             UtilityStudioTab::eyedropper};

QString rawValue(UtilityStudioTab tab); // also its id: "calculator", "worldClock", ...
// Exactly the four raw values, letter case included.
std::optional<UtilityStudioTab> fromRawValue(const QString& raw);
QString title(UtilityStudioTab tab, const LocalizationManager& texts);
QString sfSymbol(UtilityStudioTab tab);

} // namespace UtilityStudioTabs

} // namespace qm
