#pragma once

#include "core/Engines/GridCoordinateOrigin.hpp"
#include "core/Engines/Rect.hpp"
#include "core/Engines/TesselFreeformSelection.hpp"
#include "core/Engines/TesselGridSelection.hpp"

#include <cstdint>

namespace qm {

// Pure geometry of grid tiling: selections to window frames inside a screen's visible
// frame, dragged rectangles back to selections, and the flip between y-up and y-down
// coordinates. Edges are rounded half away from zero; sizes follow from the rounded
// edges so neighbouring windows stay exactly one gap apart.
namespace TesselGridMath {

// The window frame of a cell range; the gap lies between cells and around the outer
// cells. A negative or undefined gap counts as 0.
Rect targetFrame(const TesselGridSelection& selection, const Rect& visibleFrame, GridCoordinateOrigin origin,
                 double gap);

// The window frame of a freeform selection; edges on the border of the frame (inset by
// the gap) get no inset, every other edge half a gap.
Rect targetFrame(const TesselFreeformSelection& freeform, const Rect& visibleFrame, GridCoordinateOrigin origin,
                 double gap);

// The cells a drag rectangle over the grid picture touches. A drag that misses the
// frame, or an empty frame, gives the top-left cell.
TesselGridSelection selection(const Rect& dragRect, const Rect& frame, std::int64_t totalCols, std::int64_t totalRows,
                              GridCoordinateOrigin origin);

// The drag rectangle as fractions of the frame, clamped into it; a drag outside the
// frame becomes a sliver of the minimum size at the nearest edge.
TesselFreeformSelection freeformSelection(const Rect& dragRect, const Rect& frame, GridCoordinateOrigin origin,
                                          double minFraction = TesselFreeformSelection::defaultMinFraction);

// (minX, primaryScreenHeight - maxY, width, height): its own inverse.
Rect convertBottomLeftToTopLeft(const Rect& rect, double primaryScreenHeight);
Rect convertTopLeftToBottomLeft(const Rect& rect, double primaryScreenHeight);

} // namespace TesselGridMath
} // namespace qm
