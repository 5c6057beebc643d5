/*
 * Builds the display line for a currency conversion and names its kind of rate.
 */
#include "core/Engines/MathCurrencyResult.hpp"

#include "core/Engines/DecimalText.hpp"
#include "core/I18n/BidiIsolate.hpp"

namespace qm {

QString MathCurrencyResult::Currency::conversionLine(QStringView liveWord, QStringView offlineWord,
                                                    bool rightToLeft) const
{
    const QString conversion = DecimalText::shortestWithFraction(amount) + u' ' + from + QStringLiteral(" → ") + to;
    // Only the conversion is isolated; the bracketed word stays outside and follows the direction
    // of the surrounding line.
    QString line = (rightToLeft ? BidiIsolate::leftToRight(conversion) : conversion) + QStringLiteral(" (");
    line += isLiveRate ? liveWord : offlineWord;
    line += u')';
    return line;
}

} // namespace qm
