#include "core/Engines/MathCurrencyResult.hpp"

#include "core/Engines/DecimalText.hpp"

namespace qm {

QString MathCurrencyResult::Currency::conversionLine() const
{
    return DecimalText::shortestWithFraction(amount) + u' ' + from + QStringLiteral(" → ") + to + QStringLiteral(" (")
        + (isLiveRate ? QStringLiteral("Live") : QStringLiteral("Offline")) + u')';
}

} // namespace qm
