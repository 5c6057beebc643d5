#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace qm {

// What a module reports for its control-centre tile. An absent countdown is not 0.
struct ControlCenterModuleState {
    bool isActive = false;
    std::optional<QString> statusText;
    std::optional<std::int64_t> remainingSeconds;

    bool operator==(const ControlCenterModuleState&) const = default;
};

} // namespace qm
