/*
 * Reads and writes one window placement and tells which of two coordinate meanings its numbers
 * have. The meaning is not stored: isNormalized derives it from the values, so changing a number
 * can change how the others are read. Neither fromJson nor toJson limits the frame to a range.
 */
#include "core/Storage/WorkspaceWindowLayout.hpp"

#include "core/Storage/JsonReader.hpp"
#include "core/Storage/TextLimits.hpp"

#include <limits>
#include <nlohmann/json.hpp>

namespace qm {

// With x 0.5 and width 0.75 this is true, because each number is tested alone and not the sum. An
// x of 100, a zero width or a NaN makes it false.
bool WorkspaceWindowLayout::isNormalized() const
{
    return x >= 0 && x <= 1 && y >= 0 && y <= 1 && width > 0 && width <= 1 && height > 0 && height <= 1;
}

WorkspaceWindowLayout WorkspaceWindowLayout::fromJson(const JsonValue& value)
{
    const auto& object = json::requireObject(value, "window layout");
    WorkspaceWindowLayout layout;
    layout.appBundleID =
        json::toString(json::requiredMember(object, "app_bundle_id"), "app_bundle_id", TextLimits::target);
    layout.x = json::toDouble(json::requiredMember(object, "x"), "x");
    layout.y = json::toDouble(json::requiredMember(object, "y"), "y");
    layout.width = json::toDouble(json::requiredMember(object, "width"), "width");
    layout.height = json::toDouble(json::requiredMember(object, "height"), "height");
    if (const auto display = json::optionalMember(object, "display_id")) {
        const std::int64_t number = json::toInt64(*display, "display_id");
        // Checked in 64 bits before the cast: 4294967295 passes, but 4294967296 would wrap to 0,
        // which is a display of its own.
        if (number < 0 || number > std::numeric_limits<std::uint32_t>::max())
            throw JsonDecodeError("Expected an unsigned 32-bit integer for key \"display_id\"");
        layout.displayID = static_cast<std::uint32_t>(number);
    }
    return layout;
}

nlohmann::json WorkspaceWindowLayout::toJson() const
{
    nlohmann::json object = nlohmann::json::object();
    json::addMember(object, "app_bundle_id", json::fromString(appBundleID, "app_bundle_id", TextLimits::target));
    // Tests presence, so display 0 is written too.
    if (displayID)
        json::addMember(object, "display_id", *displayID);
    json::addMember(object, "height", height);
    json::addMember(object, "width", width);
    json::addMember(object, "x", x);
    json::addMember(object, "y", y);
    return object;
}

} // namespace qm
