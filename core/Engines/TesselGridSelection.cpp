/*
 * Builds cell ranges that are valid from construction on: the preset constructor delegates to the
 * clamping one, and the hash covers the same six fields that equality compares.
 */
#include "core/Engines/TesselGridSelection.hpp"

#include "core/Storage/TesselPreset.hpp"

#include <algorithm>

namespace qm {

TesselGridSelection::TesselGridSelection(std::int64_t col, std::int64_t row, std::int64_t colSpan, std::int64_t rowSpan,
                                         std::int64_t totalCols, std::int64_t totalRows)
{
    const std::int64_t cols = totalCols > 1 ? totalCols : 1;
    const std::int64_t rows = totalRows > 1 ? totalRows : 1;
    // The start cell is settled before the span, which is then limited to the cells left. In a
    // grid of 4 columns, col 3 with colSpan 5 ends up with colSpan 1.
    col_ = std::min(std::max<std::int64_t>(col, 0), cols - 1);
    row_ = std::min(std::max<std::int64_t>(row, 0), rows - 1);
    colSpan_ = std::min(cols - col_, std::max<std::int64_t>(colSpan, 1));
    rowSpan_ = std::min(rows - row_, std::max<std::int64_t>(rowSpan, 1));
    totalCols_ = cols;
    totalRows_ = rows;
}

TesselGridSelection::TesselGridSelection(const TesselPreset& preset)
    : TesselGridSelection(preset.col, preset.row, preset.colSpan, preset.rowSpan, preset.totalCols, preset.totalRows)
{ }

size_t qHash(const TesselGridSelection& s, size_t seed) noexcept
{
    return qHashMulti(seed, s.col(), s.row(), s.colSpan(), s.rowSpan(), s.totalCols(), s.totalRows());
}

} // namespace qm
