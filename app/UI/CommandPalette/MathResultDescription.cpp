#include "app/UI/CommandPalette/MathResultDescription.hpp"

#include <charconv>
#include <cmath>

namespace qm {

QString MathResultDescription::amountText(double amount)
{
    if (std::isnan(amount))
        return QStringLiteral("nan");
    if (std::isinf(amount))
        return amount < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    const double magnitude = std::fabs(amount);
    const bool fixed = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 9007199254740992.0);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, amount,
                                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, static_cast<qsizetype>(result.ptr - buffer));
    if (fixed && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

MathResultDescription MathResultDescription::describe(const MathCurrencyResult& result)
{
    if (const auto* math = result.math())
        return {math->formatted, math->expression, QStringLiteral("function"), math->formatted};
    if (const auto* currency = result.currency()) {
        const QString line = amountText(currency->amount) + QLatin1Char(' ') + currency->from + QStringLiteral(" → ")
            + currency->to + QStringLiteral(" (")
            + (currency->isLiveRate ? QStringLiteral("Live") : QStringLiteral("Offline")) + QLatin1Char(')');
        return {currency->formatted, line, QStringLiteral("dollarsign.arrow.circlepath"), currency->formatted};
    }
    const auto* zone = result.timezone();
    return {zone->summary, zone->zoneIdentifier, QStringLiteral("clock"), zone->targetTime};
}

} // namespace qm
