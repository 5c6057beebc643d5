/*
 * Holds a rectangle as fractions of a unit square. Presets and JSON both go through the
 * constructor, which replaces unusable numbers and pulls the rest into range, so out-of-range
 * input is adjusted rather than refused.
 */
#include "core/Engines/TesselFreeformSelection.hpp"

#include "core/Engines/TesselGridSelection.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/TesselPreset.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

namespace qm {

TesselFreeformSelection::TesselFreeformSelection(double x, double y, double width, double height, double minFraction)
{
    // Non-finite values must be replaced before the clamps, because NaN fails every comparison and
    // would slip through them.
    double m = std::isfinite(minFraction) ? minFraction : defaultMinFraction;
    if (m < 0.01)
        m = 0.01;
    if (m > 1)
        m = 1;

    if (!std::isfinite(x))
        x = 0;
    if (!std::isfinite(y))
        y = 0;
    if (!std::isfinite(width))
        width = m;
    if (!std::isfinite(height))
        height = m;

    if (x < 0)
        x = 0;
    // The origin stops early enough to leave room for the minimum size. With m = 0.1, x = 0.95
    // becomes 0.9, and a width of 0.5 is then cut to about 0.1.
    if (1 - m < x)
        x = 1 - m;
    if (y < 0)
        y = 0;
    if (1 - m < y)
        y = 1 - m;

    if (width < m)
        width = m;
    // The size is limited against the origin already clamped, so the origin must be settled first.
    if (1 - x < width)
        width = 1 - x;
    if (height < m)
        height = m;
    if (1 - y < height)
        height = 1 - y;

    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
}

std::optional<TesselFreeformSelection> TesselFreeformSelection::fromPreset(const TesselPreset& preset)
{
    if (preset.isFreeform) {
        if (!preset.freeformX || !preset.freeformY || !preset.freeformWidth || !preset.freeformHeight)
            return std::nullopt;
        return TesselFreeformSelection(*preset.freeformX, *preset.freeformY, *preset.freeformWidth,
                                       *preset.freeformHeight, defaultMinFraction);
    }
    // Empty grids are turned away before the divisions below.
    if (preset.totalCols <= 0 || preset.totalRows <= 0)
        return std::nullopt;
    const TesselGridSelection cells(preset);
    const double cols = static_cast<double>(cells.totalCols());
    const double rows = static_cast<double>(cells.totalRows());
    // Cells become fractions of the grid: column 1 with span 2 of 4 columns gives x = 0.25 and
    // width = 0.5.
    return TesselFreeformSelection(static_cast<double>(cells.col()) / cols, static_cast<double>(cells.row()) / rows,
                                   static_cast<double>(cells.colSpan()) / cols,
                                   static_cast<double>(cells.rowSpan()) / rows, defaultMinFraction);
}

TesselFreeformSelection TesselFreeformSelection::fromJson(const nlohmann::json& value)
{
    json::requireObject(value, "freeform selection");
    const auto read = [&](const char* key) { return json::toDouble(json::requiredMember(value, key), key); };
    const double x = read("x");
    const double y = read("y");
    const double width = read("width");
    const double height = read("height");
    return TesselFreeformSelection(x, y, width, height, defaultMinFraction);
}

nlohmann::json TesselFreeformSelection::toJson() const
{
    // The minimum fraction is not written, so reading the value back applies the default one.
    return nlohmann::json{{"x", x_}, {"y", y_}, {"width", width_}, {"height", height_}};
}

size_t qHash(const TesselFreeformSelection& s, size_t seed) noexcept
{
    // +0.0 folds negative zero into zero.
    return qHashMulti(seed, s.x() + 0.0, s.y() + 0.0, s.width() + 0.0, s.height() + 0.0);
}

} // namespace qm
