#pragma once

#include "core/Engines/MathCurrencyResult.hpp"
#include "core/Storage/CurrencyCache.hpp"

#include <QDateTime>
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
// and its live flag sit under one lock and are swapped together.
class MathCurrencyEngine final {
public:
    using Clock = std::function<QDateTime()>;

    // Without a clock the system clock is used.
    explicit MathCurrencyEngine(CurrencyCache currencyCache, bool isLiveCurrencyCache = false, Clock dateProvider = {});
    MathCurrencyEngine(const MathCurrencyEngine&) = delete;
    MathCurrencyEngine& operator=(const MathCurrencyEngine&) = delete;

    // Currency, then time zone, then arithmetic that has an operator, a parenthesis,
    // a function or a constant.
    std::optional<MathCurrencyResult> evaluate(QStringView query) const;
    std::optional<MathCurrencyResult> evaluateCurrency(QStringView query) const;
    std::optional<MathCurrencyResult> evaluateMath(QStringView query, bool requireOperatorOrFunction) const;
    std::optional<MathCurrencyResult> evaluateTimezone(QStringView query) const;

    static std::optional<QTimeZone> resolveTimeZone(QStringView place);

    void updateRates(const CurrencyCache& cache, bool isLive);
    CurrencyCache currentCurrencyCache() const;
    // Runs `observer` once, at the next conversion that reads the rate table: on the
    // converting thread, under the engine's lock, so it must not call the engine. An
    // empty one clears it.
    void notifyAtNextConversion(std::function<void()> observer);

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
        std::shared_ptr<const CurrencyCache> cache;
        bool isLive = false;
    };

    Rates rates() const;
    std::optional<MathCurrencyResult> convertCurrency(double amount, const QString& from, const QString& to) const;
    static std::optional<QString> symbolToCurrencyCode(QStringView symbol);
    std::optional<MathCurrencyResult> timeBetweenPlaces(QStringView text, bool& stop) const;
    std::optional<MathCurrencyResult> timeAtPlace(QStringView place) const;

    mutable std::mutex lock_;
    std::shared_ptr<const CurrencyCache> currencyCache_;
    bool isLiveCurrencyCache_ = false;
    mutable std::function<void()> conversionObserver_;
    const Clock dateProvider_;
};

} // namespace qm
