/*
 * Converts a range of grid cells to a layout of fractions and back to cells of a grid as fine as
 * the caller asks.
 */
#include "app/Modules/Workspaces/WorkspaceLayoutGrid.hpp"

#include <algorithm>
#include <cmath>

namespace qm::WorkspaceLayoutGrid {

namespace {

std::int64_t cells(double fraction, std::int64_t n, std::int64_t low, std::int64_t high)
{
    // A fraction that is not finite counts as 0 and is then raised to low. Clamping comes before
    // the cast, as converting an out-of-range double to an integer is undefined.
    const double value = std::isfinite(fraction) ? std::round(fraction * static_cast<double>(n)) : 0.0;
    return static_cast<std::int64_t>(std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
}

} // namespace

WorkspaceWindowLayout fromSelection(const QString& appBundleID, const TesselGridSelection& selection,
                                    std::optional<std::uint32_t> displayID)
{
    // At least 1, so the divisions below cannot divide by zero.
    const auto cols = static_cast<double>(std::max<std::int64_t>(selection.totalCols(), 1));
    const auto rows = static_cast<double>(std::max<std::int64_t>(selection.totalRows(), 1));
    WorkspaceWindowLayout layout;
    layout.appBundleID = appBundleID;
    layout.x = static_cast<double>(selection.col()) / cols;
    layout.y = static_cast<double>(selection.row()) / rows;
    layout.width = static_cast<double>(selection.colSpan()) / cols;
    layout.height = static_cast<double>(selection.rowSpan()) / rows;
    layout.displayID = displayID;
    return layout;
}

TesselGridSelection asTesselGridSelection(const WorkspaceWindowLayout& layout, std::int64_t resolution)
{
    const std::int64_t n = std::max<std::int64_t>(resolution, 12);
    const std::int64_t col = cells(layout.x, n, 0, n - 1);
    const std::int64_t row = cells(layout.y, n, 0, n - 1);
    // The span is cut at the grid's edge: with n 1000, x 0.5 and width 0.75 give column 500 and
    // span 500, not 750. As col is at most n - 1, the upper bound stays at least 1.
    const std::int64_t colSpan = cells(layout.width, n, 1, n - col);
    const std::int64_t rowSpan = cells(layout.height, n, 1, n - row);
    return TesselGridSelection(col, row, colSpan, rowSpan, n, n);
}

} // namespace qm::WorkspaceLayoutGrid
