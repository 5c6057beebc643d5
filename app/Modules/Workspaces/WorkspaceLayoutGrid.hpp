#pragma once

#include "core/Engines/TesselGridSelection.hpp"
#include "core/Storage/WorkspaceWindowLayout.hpp"

#include <QString>
#include <cstdint>
#include <optional>

namespace qm::WorkspaceLayoutGrid {

// A layout covering a cell range: its fractions of the visible frame, top-left origin.
WorkspaceWindowLayout fromSelection(const QString& appBundleID, const TesselGridSelection& selection,
                                    std::optional<std::uint32_t> displayID);
// The cells of an N × N grid (N = max(resolution, 12)) that cover the layout's fractions,
// each rounded half away from zero and clamped into the grid. An undefined number counts
// as 0.
TesselGridSelection asTesselGridSelection(const WorkspaceWindowLayout& layout, std::int64_t resolution);

} // namespace qm::WorkspaceLayoutGrid
