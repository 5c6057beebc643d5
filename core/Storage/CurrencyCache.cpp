/*
 * Supplies the built-in exchange rates and moves a rate table to and from JSON. Reading and
 * writing apply the same isUsableRate test and the same name length limit, so a table that breaks
 * either is refused in both directions. Errors are thrown, and no partly filled table reaches the
 * caller.
 */
#include "core/Storage/CurrencyCache.hpp"

#include "core/Storage/JsonReader.hpp"
#include "core/Storage/TextLimits.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace qm {

const CurrencyCache& CurrencyCache::offlineFallback()
{
    // Built on the first call, which C++ makes thread-safe for a local static; later calls return
    // the same object.
    static const CurrencyCache fallback = [] {
        CurrencyCache cache;
        cache.schemaVersion = 1;
        cache.baseCurrency = QStringLiteral("USD");
        // Units per US dollar, so a rate between two other currencies is a quotient: one EUR is
        // 153.5 / 0.92, about 166.8 JPY.
        cache.rates = {
            {QStringLiteral("USD"), 1},    {QStringLiteral("HKD"), 7.78},  {QStringLiteral("TWD"), 32.15},
            {QStringLiteral("CNY"), 7.24}, {QStringLiteral("JPY"), 153.5}, {QStringLiteral("EUR"), 0.92},
            {QStringLiteral("GBP"), 0.79}, {QStringLiteral("SGD"), 1.34},  {QStringLiteral("KRW"), 1390},
            {QStringLiteral("AUD"), 1.53}, {QStringLiteral("CAD"), 1.39},  {QStringLiteral("CHF"), 0.88},
            {QStringLiteral("INR"), 84.4}, {QStringLiteral("THB"), 34.5},  {QStringLiteral("MYR"), 4.44},
        };
        // Fixed rather than the current time, so the table does not look newly fetched.
        cache.updatedAt = QDateTime::fromSecsSinceEpoch(1765000000, Qt::UTC);
        return cache;
    }();
    return fallback;
}

namespace {

std::string unusableRateText(const QString& code, double rate)
{
    // JSON has no NaN or infinity, and dump() writes them as null, so that is what the message
    // shows for such a rate.
    return "the rate for \"" + code.toStdString() + "\" (" + nlohmann::json(rate).dump()
        + ") is not a usable exchange rate";
}

} // namespace

// The first comparison is false for NaN as well as for zero and negatives, so no division by zero
// follows. The inverse sets the ceiling near 4.49e307, where 1.0 / rate falls to the smallest
// normal double, about 2.2e-308.
bool CurrencyCache::isUsableRate(double rate) { return rate > 0 && std::isnormal(rate) && std::isnormal(1.0 / rate); }

CurrencyCache CurrencyCache::fromJson(const JsonValue& value)
{
    const auto& object = json::requireObject(value, "currency cache");
    CurrencyCache cache;
    cache.schemaVersion = json::toInt64(json::requiredMember(object, "schema_version"), "schema_version");
    cache.baseCurrency =
        json::toString(json::requiredMember(object, "base_currency"), "base_currency", TextLimits::name);
    const JsonObject rates = json::requireMap(json::requiredMember(object, "rates"), "rates", leastRateBytes);
    rates.forEachMember([&](const std::string& name, const JsonValue& value) {
        const QString code = json::toKeyText(name, "rates", TextLimits::name);
        const double rate = json::toDouble(value, "rates");
        if (!isUsableRate(rate))
            throw JsonDecodeError(unusableRateText(code, rate));
        cache.rates.insert(code, rate);
    });
    cache.updatedAt = json::toDate(json::requiredMember(object, "updated_at"), "updated_at");
    return cache;
}

nlohmann::json CurrencyCache::toJson() const
{
    nlohmann::json rateObject = nlohmann::json::object();
    for (auto it = rates.cbegin(); it != rates.cend(); ++it) {
        json::requireLength(it.key(), "rates", TextLimits::name);
        // Checked before the value enters the object, because a NaN or infinity would otherwise be
        // written as null without an error.
        if (!isUsableRate(it.value()))
            throw JsonEncodeError(unusableRateText(it.key(), it.value()), JsonEncodeError::Reason::unusableValue);
        rateObject[it.key().toStdString()] = it.value();
    }
    nlohmann::json object = nlohmann::json::object();
    json::addMember(object, "base_currency", json::fromString(baseCurrency, "base_currency", TextLimits::name));
    json::addMember(object, "rates", std::move(rateObject));
    json::addMember(object, "schema_version", schemaVersion);
    json::addMember(object, "updated_at", json::fromDate(updatedAt));
    return object;
}

} // namespace qm
