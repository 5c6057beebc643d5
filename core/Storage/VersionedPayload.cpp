/*
 * Reads and writes the envelope around a list of records, leaving each item to its own type T.
 * toJson() builds the whole document in memory, while write() sends it piece by piece to a sink; a
 * member added to one has to be added to the other and to fromJson().
 */
#include "core/Storage/VersionedPayload.hpp"

#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonSink.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/QuickLinkItem.hpp"
#include "core/Storage/RecordArray.hpp"
#include "core/Storage/QuickNotePage.hpp"
#include "core/Storage/TesselPreset.hpp"
#include "core/Storage/TextSnippet.hpp"
#include "core/Storage/WorkspaceProfile.hpp"
#include "core/Storage/WorldClockZone.hpp"

#include <nlohmann/json.hpp>

namespace qm {

template <class T> VersionedPayload<T> VersionedPayload<T>::fromJson(const JsonValue& value)
{
    const JsonObject object = json::requireObject(value, "envelope");
    VersionedPayload payload;
    payload.schemaVersion = json::toInt64(json::requiredMember(object, "schema_version"), "schema_version");
    payload.updatedAt = json::toDate(json::requiredMember(object, "updated_at"), "updated_at");
    const JsonArray items = json::requireList(json::requiredMember(object, "items"), "items", T::leastFileBytes);
    payload.items.reserve(items.size());
    for (const JsonValue& item : items)
        payload.items.append(T::fromJson(item));
    return payload;
}

template <class T> nlohmann::json VersionedPayload<T>::toJson() const
{
    nlohmann::json list = nlohmann::json::array();
    // The json type has no reserve of its own, so the room is taken through the array inside
    // `list`; the reference is not used once `list` is moved from.
    auto& array = list.get_ref<nlohmann::json::array_t&>();
    array.reserve(static_cast<std::size_t>(items.size()));
    for (const T& item : items)
        array.push_back(item.toJson());
    nlohmann::json object = nlohmann::json::object();
    json::addMember(object, "items", std::move(list));
    json::addMember(object, "schema_version", schemaVersion);
    json::addMember(object, "updated_at", json::fromDate(updatedAt));
    return object;
}

template <class T> bool VersionedPayload<T>::write(JsonSink& out) const
{
    out.beginObject();
    out.key("items");
    // On false the object is left open and the sink holds only part of a document, so the caller
    // must not keep what was written.
    if (!writeRecordArray(items, out))
        return false;
    out.key("schema_version");
    out.integer(schemaVersion);
    out.key("updated_at");
    out.utf8(IsoDate::formatUtf8(updatedAt));
    out.endObject();
    return true;
}

// The members are defined in this .cpp, so using them with a record type not listed here fails to
// link. The list stays below the definitions because only members already defined are
// instantiated.
template struct VersionedPayload<TesselPreset>;
template struct VersionedPayload<QuickLinkItem>;
template struct VersionedPayload<TextSnippet>;
template struct VersionedPayload<WorkspaceProfile>;
template struct VersionedPayload<QuickNotePage>;
template struct VersionedPayload<WorldClockZone>;

} // namespace qm
