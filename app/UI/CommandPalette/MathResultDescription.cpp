/*
 * Turns an answer of the math engine into the card's texts by trying its kinds in turn: a
 * calculation, then a currency conversion, else a time zone.
 */
#include "app/UI/CommandPalette/MathResultDescription.hpp"

#include "core/I18n/LocalizationManager.hpp"

namespace qm {

MathResultDescription MathResultDescription::describe(const MathCurrencyResult& result,
                                                      const LocalizationManager& texts)
{
    if (const auto* math = result.math())
        return {math->formatted, math->expression, QStringLiteral("function"), math->formatted};
    if (const auto* currency = result.currency()) {
        // The closing true sets secondaryIsOurs; the other two kinds leave it at its default,
        // false.
        return {currency->formatted,
                currency->conversionLine(texts.string(QStringLiteral("ui.math_result.live")),
                                         texts.string(QStringLiteral("ui.math_result.offline")), texts.isRTL()),
                QStringLiteral("dollarsign.arrow.circlepath"), currency->formatted, true};
    }
    const auto* zone = result.timezone();
    return {zone->summary, zone->zoneIdentifier, QStringLiteral("clock"), zone->targetTime};
}

} // namespace qm
