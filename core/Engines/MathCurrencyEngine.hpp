#pragma once

#include "core/Engines/MathCurrencyResult.hpp"
#include "core/Storage/CurrencyCache.hpp"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace qm {

// Answers one typed line: a currency conversion ("100 usd to eur", "€50 in jpy"), a
// time-zone question ("9:30 pm london to tokyo", "paris time", "time in sydney") or
// arithmetic ("2^10 / 3"). Never throws: what does not resolve gives no result, and
// no result is ever infinite or not-a-number. Any thread may call it; the rate table
// and the currencies the rate service sent for it are swapped together.
class MathCurrencyEngine final {
public:
    using Clock = std::function<QDateTime()>;

    // A stored or built-in table: no conversion is live. Without a clock the system clock
    // is used.
    explicit MathCurrencyEngine(CurrencyCache currencyCache, Clock dateProvider = {});
    MathCurrencyEngine(const MathCurrencyEngine&) = delete;
    MathCurrencyEngine& operator=(const MathCurrencyEngine&) = delete;

    // Currency, then time zone, then arithmetic that has an operator, a parenthesis,
    // a function or a constant.
    std::optional<MathCurrencyResult> evaluate(QStringView query) const;
    std::optional<MathCurrencyResult> evaluateCurrency(QStringView query) const;
    std::optional<MathCurrencyResult> evaluateMath(QStringView query, bool requireOperatorOrFunction) const;
    std::optional<MathCurrencyResult> evaluateTimezone(QStringView query) const;

    static std::optional<QTimeZone> resolveTimeZone(QStringView place);

    // `liveCurrencies`: the codes whose rates the rate service has just sent; a conversion
    // is live only between two of them. None for a stored or built-in table.
    void updateRates(const CurrencyCache& cache, QSet<QString> liveCurrencies = {});
    CurrencyCache currentCurrencyCache() const;

    // "0"; below 1e-6 "1.5E-7" (8 significant digits); near an integer below 1e15 the
    // integer; else plain digits with up to 8 decimals, halves to even, never more
    // significant digits than the shortest that read back (2^64 is 18446744073709552000).
    // No grouping, "." as the mark.
    static QString formatNumber(double value);
    // A typed amount with "," or "." as decimal mark or thousands separator.
    static std::optional<double> parseCurrencyAmount(QStringView text);

    static constexpr qsizetype maxCurrencyQueryLength = 256;
    static constexpr qsizetype maxMathQueryLength = 2048;

private:
    struct Rates {
        CurrencyCache cache;
        QSet<QString> liveCurrencies;
    };

    std::shared_ptr<const Rates> rates() const;
    std::optional<MathCurrencyResult> convertCurrency(double amount, const QString& from, const QString& to) const;
    static std::optional<QString> symbolToCurrencyCode(QStringView symbol);
    std::optional<MathCurrencyResult> timeBetweenPlaces(QStringView text, bool& stop) const;
    std::optional<MathCurrencyResult> timeAtPlace(QStringView place) const;

    mutable std::mutex lock_;
    std::shared_ptr<const Rates> rates_;
    const Clock dateProvider_;
};

} // namespace qm
