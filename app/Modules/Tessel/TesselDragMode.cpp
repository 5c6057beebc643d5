/*
 * Turns drag modes into their stored names and back, and keeps one under the legacy key; save
 * writes the name that loadSaved looks for.
 */
#include "app/Modules/Tessel/TesselDragMode.hpp"

#include "platform/PreferenceStore.hpp"

namespace qm::TesselDragModes {

QString rawValue(TesselDragMode mode)
{
    return mode == TesselDragMode::freeDrag ? QStringLiteral("freeDrag") : QStringLiteral("gridSnap");
}

std::optional<TesselDragMode> fromRawValue(const QString& raw)
{
    if (raw == QLatin1String("gridSnap")) {
        return TesselDragMode::gridSnap;
    }
    if (raw == QLatin1String("freeDrag")) {
        return TesselDragMode::freeDrag;
    }
    return std::nullopt;
}

TesselDragMode loadSaved(const PreferenceStore& defaults)
{
    const QVariant stored = defaults.value(legacyDefaultsKey);
    // The type is checked first because toString also converts other types: a byte array with the
    // same letters would otherwise pass as a stored mode.
    if (stored.typeId() == QMetaType::QString && stored.toString() == QLatin1String("freeDrag")) {
        return TesselDragMode::freeDrag;
    }
    return TesselDragMode::gridSnap;
}

void save(TesselDragMode mode, PreferenceStore& defaults) { defaults.setValue(legacyDefaultsKey, rawValue(mode)); }

} // namespace qm::TesselDragModes
