#pragma once

#include <QHashFunctions>
#include <cstdint>

namespace qm {

struct TesselPreset;

// A cell range of a grid. Always valid: the grid has at least one column and row and
// the range lies inside it with a span of at least one. The constructors clamp.
class TesselGridSelection {
public:
    TesselGridSelection(std::int64_t col, std::int64_t row, std::int64_t colSpan, std::int64_t rowSpan,
                        std::int64_t totalCols, std::int64_t totalRows);
    // The preset's cell fields, clamped the same way, whether or not it is freeform.
    explicit TesselGridSelection(const TesselPreset& preset);

    std::int64_t col() const { return col_; }
    std::int64_t row() const { return row_; }
    std::int64_t colSpan() const { return colSpan_; }
    std::int64_t rowSpan() const { return rowSpan_; }
    std::int64_t totalCols() const { return totalCols_; }
    std::int64_t totalRows() const { return totalRows_; }

    bool operator==(const TesselGridSelection&) const = default;

private:
    std::int64_t col_;
    std::int64_t row_;
    std::int64_t colSpan_;
    std::int64_t rowSpan_;
    std::int64_t totalCols_;
    std::int64_t totalRows_;
};

size_t qHash(const TesselGridSelection& selection, size_t seed = 0) noexcept;

} // namespace qm
