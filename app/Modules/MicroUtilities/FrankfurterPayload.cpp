/*
 * Turns the raw bytes of a rate reply into a checked payload, then into the rate table for
 * conversions. Decoding refuses the whole reply when its structure is wrong, while the later
 * filter drops single entries, so one odd code does not cost the other rates. The merged table and
 * the set of sent codes pass through the same filter and therefore agree.
 */
#include "app/Modules/MicroUtilities/FrankfurterPayload.hpp"

#include "core/Storage/JsonReader.hpp"

#include <nlohmann/json.hpp>

namespace qm {

namespace {

const QString requestedBase = QStringLiteral("USD");

// Three ASCII letters in either case, as the engine reads codes.
bool isCurrencyCode(const QString& code)
{
    if (code.size() != 3) {
        return false;
    }
    for (QChar c : code) {
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<FrankfurterPayload> FrankfurterPayload::decode(const QByteArray& body)
{
    if (body.size() > maxBodyBytes) {
        return std::nullopt;
    }
    const std::optional<json::Json> document = json::parse(body);
    if (!document) {
        return std::nullopt;
    }
    // A JsonDecodeError from any helper ends in the one catch below, so a half-filled payload does
    // not leave this function.
    try {
        const json::Json& object = json::requireObject(*document, "reply");
        FrankfurterPayload payload;
        payload.amount = json::toDouble(json::requiredMember(object, "amount"), "amount");
        payload.base = json::toString(json::requiredMember(object, "base"), "base").toUpper();
        payload.date = json::toString(json::requiredMember(object, "date"), "date");
        const json::Json& rates = json::requireObject(json::requiredMember(object, "rates"), "rates");
        payload.rates.reserve(static_cast<qsizetype>(rates.size()));
        for (auto it = rates.begin(); it != rates.end(); ++it) {
            payload.rates.append({QString::fromStdString(it.key()), json::toDouble(it.value(), "rates")});
        }
        if (payload.base != requestedBase) {
            return std::nullopt;
        }
        return payload;
    } catch (const JsonDecodeError&) {
        return std::nullopt;
    }
}

QMap<QString, double> FrankfurterPayload::usableRates() const
{
    QMap<QString, double> usable;
    for (const auto& [code, rate] : rates) {
        if (isCurrencyCode(code) && CurrencyCache::isUsableRate(rate)) {
            // Codes that differ in case alone share one key, and the later entry of the list wins.
            usable.insert(code.toUpper(), rate);
        }
    }
    // Inserted last so that 1 replaces whatever the reply said about its own base, for instance a
    // USD entry of 0.98.
    usable.insert(base, 1.0);
    return usable;
}

CurrencyCache FrankfurterPayload::mergedOverFallback(const QDateTime& now) const
{
    CurrencyCache cache;
    cache.schemaVersion = 1;
    cache.baseCurrency = base;
    cache.rates = CurrencyCache::offlineFallback().rates;
    // The reply goes in second because insert overwrites equal keys; codes it lacks keep their
    // built-in rate.
    cache.rates.insert(usableRates());
    cache.updatedAt = now;
    return cache;
}

QSet<QString> FrankfurterPayload::sentCurrencies() const
{
    const QList<QString> codes = usableRates().keys();
    return QSet<QString>(codes.cbegin(), codes.cend());
}

} // namespace qm
