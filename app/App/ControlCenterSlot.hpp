#pragma once

#include <cstdint>

namespace qm {

// Where a module's own section sits in the control centre.
enum class ControlCenterSlot : std::uint8_t {
    top,    // above the module tiles (the One Thing)
    bottom, // below them (quick links, recent clipboard items)
};

} // namespace qm
