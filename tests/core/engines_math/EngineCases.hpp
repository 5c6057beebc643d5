/*
 * Gives the math, currency and time zone tests short ways to build expected results and engines
 * with a fixed clock. Literals are read as UTF-8 and wrapped in the same result type the engine
 * returns, so a test can compare whole results, and PrintTo makes a mismatch readable.
 */
#pragma once

#include "core/Engines/MathCurrencyEngine.hpp"

#include <QDateTime>
#include <QTimeZone>
#include <optional>
#include <ostream>
#include <string>

namespace qm {

// Prints the one form the result holds, and nothing if it holds none of the three.
inline void PrintTo(const MathCurrencyResult& r, std::ostream* os)
{
    if (const auto* m = r.math()) {
        *os << "math(" << m->expression.toStdString() << ", " << m->value << ", " << m->formatted.toStdString() << ")";
    } else if (const auto* c = r.currency()) {
        *os << "currency(" << c->amount << ", " << c->from.toStdString() << ", " << c->to.toStdString() << ", "
            << c->converted << ", " << c->formatted.toStdString() << ", " << c->isLiveRate << ")";
    } else if (const auto* t = r.timezone()) {
        *os << "timezone(" << t->summary.toStdString() << ", " << t->targetTime.toStdString() << ", "
            << t->zoneIdentifier.toStdString() << ")";
    }
}

} // namespace qm

namespace engine_cases {

inline QString q(const char* utf8) { return QString::fromUtf8(utf8); }

inline QString repeated(const char* piece, int times)
{
    QString out;
    for (int i = 0; i < times; ++i) {
        out += QString::fromUtf8(piece);
    }
    return out;
}

// setTimeZone keeps the clock fields and changes just the zone, so a text without "Z" is read as
// UTC too.
inline QDateTime utc(const char* iso)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    t.setTimeZone(QTimeZone::utc());
    return t;
}

// An engine on the built-in rates whose clock always says `now`.
inline std::unique_ptr<qm::MathCurrencyEngine> engineAt(const QDateTime& now)
{
    // The lambda holds its own copy of the time, so the engine may outlive the caller's value.
    return std::make_unique<qm::MathCurrencyEngine>(qm::CurrencyCache::offlineFallback(), [now] { return now; });
}

inline qm::MathCurrencyResult mathResult(const char* expression, double value, const char* formatted)
{
    return {qm::MathCurrencyResult::Math{q(expression), value, q(formatted)}};
}

// live defaults to false, which fits the built-in rates of engineAt.
inline qm::MathCurrencyResult currencyResult(double amount, const char* from, const char* to, double converted,
                                             const char* formatted, bool live = false)
{
    return {qm::MathCurrencyResult::Currency{amount, q(from), q(to), converted, q(formatted), live}};
}

inline qm::MathCurrencyResult zoneResult(const char* summary, const char* target, const char* zone)
{
    return {qm::MathCurrencyResult::Timezone{q(summary), q(target), q(zone)}};
}

} // namespace engine_cases
