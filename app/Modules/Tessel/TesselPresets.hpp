#pragma once

#include "core/Engines/TesselFreeformSelection.hpp"
#include "core/Engines/TesselGridSelection.hpp"
#include "core/Storage/TesselPreset.hpp"

#include <QList>
#include <QString>
#include <cstdint>
#include <variant>

namespace qm {

// A range of the grid module: whole cells or a free rectangle.
using TesselRange = std::variant<TesselGridSelection, TesselFreeformSelection>;

namespace TesselPresets {

// The ten presets "Restore Defaults" installs, in order, each with a new id and the
// current time. (The store's first-run list is a different, shorter one.)
QList<TesselPreset> curatedDefaultPresets();

// New presets from a range: a new id, schema version 1, no shortcut, the current time.
TesselPreset fromGrid(const TesselGridSelection& range, const QString& name);
TesselPreset fromFreeform(const TesselFreeformSelection& range, const QString& name);

// What applying a preset places: its free rectangle when it is a free preset with all
// four fractions, else its cells on its own grid.
TesselRange rangeOf(const TesselPreset& preset);

// The cell range nearest to a free range on a cols × rows grid.
TesselGridSelection approximateGridSelection(const TesselFreeformSelection& range, std::int64_t cols,
                                             std::int64_t rows);

inline const QString hotkeyIDPrefix = QStringLiteral("tessel.preset.");

// The prefix and the id in upper-case hyphenated form.
QString hotkeyID(const TesselPreset& preset);

} // namespace TesselPresets
} // namespace qm
