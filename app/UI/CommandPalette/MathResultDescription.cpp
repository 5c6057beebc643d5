#include "app/UI/CommandPalette/MathResultDescription.hpp"

namespace qm {

MathResultDescription MathResultDescription::describe(const MathCurrencyResult& result)
{
    if (const auto* math = result.math())
        return {math->formatted, math->expression, QStringLiteral("function"), math->formatted};
    if (const auto* currency = result.currency()) {
        return {currency->formatted, currency->conversionLine(), QStringLiteral("dollarsign.arrow.circlepath"),
                currency->formatted};
    }
    const auto* zone = result.timezone();
    return {zone->summary, zone->zoneIdentifier, QStringLiteral("clock"), zone->targetTime};
}

} // namespace qm
