/*
 * Reads and writes one city of the world clock and supplies a starting list of five. A zone
 * identifier is carried as plain text with a length limit and is not looked up here, so an unknown
 * one passes through this code unchanged. Every member is required on reading and written without
 * condition, so both directions cover the same six keys.
 */
#include "core/Storage/WorldClockZone.hpp"

#include "core/Storage/BuiltInID.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/TextLimits.hpp"

#include <iterator>
#include <nlohmann/json.hpp>

namespace qm {

WorldClockZone WorldClockZone::fromJson(const JsonValue& value)
{
    const auto& object = json::requireObject(value, "world clock zone");
    WorldClockZone zone;
    zone.id = json::toUuid(json::requiredMember(object, "id"), "id");
    zone.schemaVersion = json::toInt64(json::requiredMember(object, "schema_version"), "schema_version");
    zone.cityName = json::toString(json::requiredMember(object, "city_name"), "city_name", TextLimits::name);
    zone.timeZoneIdentifier =
        json::toString(json::requiredMember(object, "time_zone_identifier"), "time_zone_identifier", TextLimits::name);
    // Taken as stored: gaps, duplicates and negative numbers are kept.
    zone.sortOrder = json::toInt64(json::requiredMember(object, "sort_order"), "sort_order");
    zone.updatedAt = json::toDate(json::requiredMember(object, "updated_at"), "updated_at");
    return zone;
}

nlohmann::json WorldClockZone::toJson() const
{
    nlohmann::json object = nlohmann::json::object();
    json::addMember(object, "city_name", json::fromString(cityName, "city_name", TextLimits::name));
    json::addMember(object, "id", json::fromUuid(id));
    json::addMember(object, "schema_version", schemaVersion);
    json::addMember(object, "sort_order", sortOrder);
    json::addMember(object, "time_zone_identifier",
                    json::fromString(timeZoneIdentifier, "time_zone_identifier", TextLimits::name));
    json::addMember(object, "updated_at", json::fromDate(updatedAt));
    return object;
}

// Builds the list from a fixed table whose row order becomes the sort order. schemaVersion is not
// set here and keeps its default of 1.
QList<WorldClockZone> WorldClockZone::defaultZones()
{
    struct Row {
        const char16_t* cityName;
        const char16_t* timeZoneIdentifier;
    };
    static constexpr Row rows[] = {
        {u"San Francisco", u"America/Los_Angeles"}, {u"New York", u"America/New_York"}, {u"London", u"Europe/London"},
        {u"Hong Kong", u"Asia/Hong_Kong"},          {u"Tokyo", u"Asia/Tokyo"},
    };
    // Read once before the loop so that all rows carry the same updatedAt.
    const QDateTime now = IsoDate::nowUtc();
    QList<WorldClockZone> zones;
    zones.reserve(std::size(rows));
    std::int64_t order = 0;
    for (const Row& r : rows) {
        WorldClockZone zone;
        // The id is made from the zone identifier and not from the city name, so two rows with the
        // same identifier would pass the same input to make.
        zone.id = BuiltInID::make(QStringLiteral("zone"), QString::fromUtf16(r.timeZoneIdentifier));
        zone.cityName = QString::fromUtf16(r.cityName);
        zone.timeZoneIdentifier = QString::fromUtf16(r.timeZoneIdentifier);
        // Counts from 0: San Francisco gets 0 and Tokyo, the fifth row, gets 4.
        zone.sortOrder = order++;
        zone.updatedAt = now;
        zones.push_back(std::move(zone));
    }
    return zones;
}

} // namespace qm
