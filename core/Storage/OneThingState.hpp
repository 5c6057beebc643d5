#pragma once

#include "core/Storage/JsonValue.hpp"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

namespace qm {

// The single focus item shown in the control centre and the menu bar. The text is
// stored as given; whoever sets it trims it first.
struct OneThingState {
    std::int64_t schemaVersion = 1;
    QString text; // empty when nothing is set
    bool isCompleted = false;
    QDateTime updatedAt;

    static OneThingState fromJson(const JsonValue& value);
    nlohmann::json toJson() const;

    bool operator==(const OneThingState&) const = default;
};

} // namespace qm
