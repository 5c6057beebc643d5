#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

namespace qm {

// Exchange rates relative to one base currency: rates[code] is how many units of
// `code` one unit of the base buys.
struct CurrencyCache {
    std::int64_t schemaVersion = 1;
    QString baseCurrency;
    QMap<QString, double> rates;
    QDateTime updatedAt;

    // The built-in table used whenever no stored one can be read, and the starting
    // point that fetched rates are laid over.
    static const CurrencyCache& offlineFallback();

    static CurrencyCache fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    bool operator==(const CurrencyCache&) const = default;
};

} // namespace qm
