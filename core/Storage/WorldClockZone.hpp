#pragma once

#include "core/Storage/JsonValue.hpp"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

namespace qm {

// One city of the world clock. The zone stays an identifier text ("Europe/London");
// it is resolved only when a time is shown.
struct WorldClockZone {
    QUuid id;
    std::int64_t schemaVersion = 1;
    QString cityName;
    QString timeZoneIdentifier;
    std::int64_t sortOrder = 0; // the clock lists zones by this, not by list position
    QDateTime updatedAt;

    // The fewest bytes one takes in a file written without spaces, every text empty (JsonRoom).
    static constexpr qint64 leastFileBytes = 156;
    static WorldClockZone fromJson(const JsonValue& value);
    nlohmann::json toJson() const;

    // New ids and the current time on every call.
    static QList<WorldClockZone> defaultZones();

    bool operator==(const WorldClockZone&) const = default;
};

} // namespace qm
