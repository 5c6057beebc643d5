#include "core/Engines/MathCurrencyResult.hpp"

#include "core/Engines/DecimalText.hpp"

namespace qm {

QString MathCurrencyResult::Currency::conversionLine(QStringView liveWord, QStringView offlineWord) const
{
    QString line =
        DecimalText::shortestWithFraction(amount) + u' ' + from + QStringLiteral(" → ") + to + QStringLiteral(" (");
    line += isLiveRate ? liveWord : offlineWord;
    line += u')';
    return line;
}

} // namespace qm
