#pragma once

#include "core/Storage/CurrencyCache.hpp"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>

namespace qm {

// One reply of the exchange-rate service: units of each currency per US dollar. The
// service is an outside party, so a reply is read strictly and what it holds is checked
// before it reaches a conversion.
struct FrankfurterPayload {
    // Larger replies are not read: the address is a setting.
    static constexpr qint64 maxBodyBytes = 1 << 20;

    double amount = 0;
    QString base; // upper-cased: always "USD"
    QString date; // as the service wrote it
    QList<std::pair<QString, double>> rates;

    // Every one of "amount", "base", "date" and "rates" (an object of numbers) must be
    // there with its type; a base other than the requested US dollar (in any letter case)
    // would mix bases, so that reply is refused as well.
    static std::optional<FrankfurterPayload> decode(const QByteArray& body);

    // The built-in table with the reply's rates laid over it under upper-cased codes, and
    // the base at 1. A rate that is not usable (CurrencyCache::isUsableRate), or a code that
    // is not three letters, keeps the built-in value (or stays out): no conversion can divide
    // by it.
    CurrencyCache mergedOverFallback(const QDateTime& now) const;
    // The codes whose rates the reply gave for that table, the base among them.
    QSet<QString> sentCurrencies() const;

private:
    // The reply's rates that the table takes, under upper-cased codes, and the base at 1.
    QMap<QString, double> usableRates() const;
};

} // namespace qm
