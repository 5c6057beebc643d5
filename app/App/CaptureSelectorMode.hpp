#pragma once

#include <cstdint>

namespace qm {

// What a selection is for. A screenshot freezes every monitor first and cuts the region
// from that still; the recorder lets the live screen show and only reports geometry.
enum class CaptureSelectorMode : std::uint8_t {
    screenshot,
    recorder
};

} // namespace qm
