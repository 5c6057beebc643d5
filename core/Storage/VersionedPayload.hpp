#pragma once

#include "core/Storage/JsonReader.hpp"

#include <QDateTime>
#include <QList>
#include <nlohmann/json.hpp>

#include <cstdint>

namespace qm {

// The envelope of every list file: {"schema_version", "updated_at", "items"}, all three
// required. One item its record rejects fails the whole list.
template <class T> struct VersionedPayload {
    std::int64_t schemaVersion = 1;
    QDateTime updatedAt;
    QList<T> items;

    static VersionedPayload fromJson(const nlohmann::json& value)
    {
        json::requireObject(value, "envelope");
        VersionedPayload payload;
        payload.schemaVersion = json::toInt64(json::requiredMember(value, "schema_version"), "schema_version");
        payload.updatedAt = json::toDate(json::requiredMember(value, "updated_at"), "updated_at");
        const nlohmann::json& items = json::requireArray(json::requiredMember(value, "items"), "items");
        payload.items.reserve(static_cast<qsizetype>(items.size()));
        for (const nlohmann::json& item : items)
            payload.items.append(T::fromJson(item));
        return payload;
    }

    nlohmann::json toJson() const
    {
        nlohmann::json list = nlohmann::json::array();
        for (const T& item : items)
            list.push_back(item.toJson());
        return {
            {"schema_version", schemaVersion}, {"updated_at", json::fromDate(updatedAt)}, {"items", std::move(list)}};
    }

    bool operator==(const VersionedPayload&) const = default;
};

} // namespace qm
