#pragma once

#include "core/Storage/JsonValue.hpp"

#include <QDateTime>
#include <QList>
#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace qm {

class JsonSink;

// The envelope of every list file: {"schema_version", "updated_at", "items"}, all three
// required. One item its record rejects fails the whole list. Defined for the six list
// records only (VersionedPayload.cpp).
template <class T> struct VersionedPayload {
    std::int64_t schemaVersion = 1;
    QDateTime updatedAt;
    QList<T> items;

    // Throws JsonDecodeError.
    static VersionedPayload fromJson(const JsonValue& value);
    // Throws JsonEncodeError when an item breaks a text limit.
    nlohmann::json toJson() const;
    // The same document written into `out` (records that write themselves straight in); false at a
    // number that is not finite. Throws as toJson().
    bool write(JsonSink& out) const;

    bool operator==(const VersionedPayload&) const = default;
};

} // namespace qm
