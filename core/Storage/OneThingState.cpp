/*
 * Turns the focus item into a JSON object and back, with the same four keys and one text limit in
 * both directions; reading requires every key, so none falls back to its default.
 */
#include "core/Storage/OneThingState.hpp"

#include "core/Storage/JsonReader.hpp"
#include "core/Storage/TextLimits.hpp"

#include <nlohmann/json.hpp>

namespace qm {

OneThingState OneThingState::fromJson(const JsonValue& value)
{
    const auto& object = json::requireObject(value, "one thing");
    OneThingState state;
    // Taken as found, not checked here; PortableStorage sets it to 1 in the copy it saves.
    state.schemaVersion = json::toInt64(json::requiredMember(object, "schema_version"), "schema_version");
    state.text = json::toString(json::requiredMember(object, "text"), "text", TextLimits::oneThing);
    state.isCompleted = json::toBool(json::requiredMember(object, "is_completed"), "is_completed");
    state.updatedAt = json::toDate(json::requiredMember(object, "updated_at"), "updated_at");
    return state;
}

nlohmann::json OneThingState::toJson() const
{
    // Made an object explicitly, as a default-constructed value would be null.
    nlohmann::json object = nlohmann::json::object();
    json::addMember(object, "is_completed", isCompleted);
    json::addMember(object, "schema_version", schemaVersion);
    json::addMember(object, "text", json::fromString(text, "text", TextLimits::oneThing));
    json::addMember(object, "updated_at", json::fromDate(updatedAt));
    return object;
}

} // namespace qm
