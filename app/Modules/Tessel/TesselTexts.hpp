#pragma once

#include "core/Engines/Rect.hpp"
#include "core/Engines/TesselFreeformSelection.hpp"
#include "core/Engines/TesselGridSelection.hpp"
#include "core/Storage/TesselPreset.hpp"

#include <QString>
#include <optional>

namespace qm {

// The grid module's range texts. They are never translated: × is U+00D7, – U+2013 and
// · U+00B7; a fraction shows as a whole percentage rounded half away from zero.
namespace TesselTexts {

std::int64_t percent(double fraction);

// "70% × 90%"
QString freeformSize(const TesselFreeformSelection& range);
// "Free 70%×90%", the name a saved free range gets.
QString freeformPresetName(const TesselFreeformSelection& range);
// "Grid 3×2", the name a saved cell range gets.
QString gridPresetName(const TesselGridSelection& range);

// The preview badge: " 1280 × 720  (3×2) ", " 960 × 540 · 50% × 40% " or " 960 × 540 ";
// the sizes are the frame's, their fractions dropped.
QString previewBadge(const Rect& frame, const std::optional<TesselGridSelection>& selection,
                     const std::optional<QString>& label);

// Palette subtitles: "3×4 on 6×4 grid" or "Freeform 70% × 90%".
QString paletteSubtitle(const TesselPreset& preset);
// Settings rows: "Col 1–3/6, Row 1–4/4" or "Freeform · (15%, 5%) · 70% × 90%".
QString presetRowSubtitle(const TesselPreset& preset);

// The overlay header's second line.
QString overlayReadout(const std::optional<TesselGridSelection>& grid,
                       const std::optional<TesselFreeformSelection>& free, bool freeDragMode, std::int64_t cols,
                       std::int64_t rows, const QString& moduleTitle);
// The settings playground's line, or its hint when there is no range.
QString playgroundReadout(const std::optional<TesselGridSelection>& grid,
                          const std::optional<TesselFreeformSelection>& free, bool freeDragMode);
// The add-preset sheet's free-range line.
QString sheetFreeformLine(const TesselFreeformSelection& range);

} // namespace TesselTexts
} // namespace qm
