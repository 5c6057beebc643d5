#pragma once

#include "core/Storage/JsonValue.hpp"

#include <QString>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qm {

// One window placement inside a workspace profile. With x, y in 0…1 and width, height
// in (0, 1] the numbers are fractions of the display's visible frame (top-left origin);
// any other values are an absolute frame in global bottom-left screen points.
struct WorkspaceWindowLayout {
    QString appBundleID;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    std::optional<std::uint32_t> displayID; // none: no particular display; 0 is a display

    bool isNormalized() const;

    // The fewest bytes one takes in a file written without spaces, every text empty (JsonRoom).
    static constexpr qint64 leastFileBytes = 53;
    static WorkspaceWindowLayout fromJson(const JsonValue& value);
    nlohmann::json toJson() const;

    bool operator==(const WorkspaceWindowLayout&) const = default;
};

} // namespace qm
