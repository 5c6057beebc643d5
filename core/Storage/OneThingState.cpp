#include "core/Storage/OneThingState.hpp"

#include "core/Storage/JsonReader.hpp"

namespace qm {

OneThingState OneThingState::fromJson(const nlohmann::json& value)
{
    const auto& object = json::requireObject(value, "one thing");
    OneThingState state;
    state.schemaVersion = json::toInt64(json::requiredMember(object, "schema_version"), "schema_version");
    state.text = json::toString(json::requiredMember(object, "text"), "text");
    state.isCompleted = json::toBool(json::requiredMember(object, "is_completed"), "is_completed");
    state.updatedAt = json::toDate(json::requiredMember(object, "updated_at"), "updated_at");
    return state;
}

nlohmann::json OneThingState::toJson() const
{
    return {
        {"schema_version", schemaVersion},
        {"text", json::fromString(text)},
        {"is_completed", isCompleted},
        {"updated_at", json::fromDate(updatedAt)},
    };
}

} // namespace qm
