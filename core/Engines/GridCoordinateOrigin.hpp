#pragma once

#include <cstdint>

namespace qm {

// Which way y grows in the rectangles handed to the grid geometry. Screen frames are
// bottomLeft (y up); rectangles dragged over the grid picture are topLeft (y down).
// Grid rows and fractions are counted from the top edge in both.
enum class GridCoordinateOrigin : std::uint8_t {
    bottomLeft,
    topLeft,
};

} // namespace qm
