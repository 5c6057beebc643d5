#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace qm {

class PreferenceStore;

// How a drag over the grid picks a range: whole cells, or any rectangle.
enum class TesselDragMode : std::uint8_t {
    gridSnap,
    freeDrag
};

namespace TesselDragModes {

inline constexpr std::array<TesselDragMode, 2> allCases = {TesselDragMode::gridSnap, TesselDragMode::freeDrag};
// The older per-user setting, read once by the module and then removed.
inline const QString legacyDefaultsKey = QStringLiteral("com.quillmoor.tessel.dragMode.v1");

// "gridSnap" / "freeDrag", as stored in the settings file.
QString rawValue(TesselDragMode mode);
// Exact matches only.
std::optional<TesselDragMode> fromRawValue(const QString& raw);
// "freeDrag" under the legacy key gives free drag; anything else, or nothing, grid snap.
TesselDragMode loadSaved(const PreferenceStore& defaults);
void save(TesselDragMode mode, PreferenceStore& defaults);

} // namespace TesselDragModes
} // namespace qm
