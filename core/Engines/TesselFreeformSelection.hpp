#pragma once

#include <QHashFunctions>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qm {

struct TesselPreset;

// A rectangle in fractions of a frame: x and width of its width, y (from the top) and
// height of its height. Always finite and inside the unit square, with sides of at
// least the minimum fraction in force when it was made (where the room left allows).
class TesselFreeformSelection {
public:
    static constexpr double defaultMinFraction = 0.08;

    // Normalises: non-finite values, negative origins, sides below the minimum and
    // rectangles reaching past the far edge are all pulled back inside. The minimum
    // itself is kept within 0.01…1 (non-finite: the default).
    TesselFreeformSelection(double x, double y, double width, double height, double minFraction = defaultMinFraction);

    // A freeform preset missing any fraction, or a grid preset with an empty grid,
    // gives nothing. A grid preset becomes the fractions its cells cover.
    static std::optional<TesselFreeformSelection> fromPreset(const TesselPreset& preset);

    double x() const { return x_; }
    double y() const { return y_; }
    double width() const { return width_; }
    double height() const { return height_; }

    // Keys "x", "y", "width", "height", all required; reading normalises with the
    // default minimum (JsonDecodeError for a missing or non-numeric key).
    static TesselFreeformSelection fromJson(const nlohmann::json& value);
    nlohmann::json toJson() const;

    bool operator==(const TesselFreeformSelection&) const = default;

private:
    double x_;
    double y_;
    double width_;
    double height_;
};

// Zero and negative zero hash alike, as they compare equal.
size_t qHash(const TesselFreeformSelection& selection, size_t seed = 0) noexcept;

} // namespace qm
