#pragma once

#include "core/Storage/JsonValue.hpp"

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

    // Whether a rate may stand in a table, wherever it comes from (network, file, backup):
    // it and its inverse are positive normal numbers, so that converting either way neither
    // overflows nor underflows. Refuses zero, negatives, NaN, infinities, denormals and
    // rates so large that their inverse is denormal (1e308).
    static bool isUsableRate(double rate);
    // The fewest bytes a rate takes in a file written without spaces (`"":0`).
    static constexpr qint64 leastRateBytes = 4;

    // A table holding a rate that is not usable is refused whole (JsonDecodeError,
    // JsonEncodeError), like any other value out of its range.
    static CurrencyCache fromJson(const JsonValue& value);
    nlohmann::json toJson() const;

    bool operator==(const CurrencyCache&) const = default;
};

} // namespace qm
