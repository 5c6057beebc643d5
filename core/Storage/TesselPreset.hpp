#pragma once

#include "core/Storage/JsonValue.hpp"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qm {

// One saved window placement: a cell range on a grid of its own, or a free rectangle
// in fractions of a screen's visible frame. Values are kept exactly as given; ranges are
// enforced only when a preset is turned into a selection.
struct TesselPreset {
    QUuid id;
    std::int64_t schemaVersion = 1;
    QString name;
    std::int64_t col = 0;
    std::int64_t row = 0;
    std::int64_t colSpan = 0;
    std::int64_t rowSpan = 0;
    std::int64_t totalCols = 0;
    std::int64_t totalRows = 0;
    bool isFreeform = false;
    std::optional<double> freeformX;
    std::optional<double> freeformY;
    std::optional<double> freeformWidth;
    std::optional<double> freeformHeight;
    std::optional<QString> hotkey; // display text; "" is kept as an (empty) shortcut text
    QDateTime updatedAt;

    // A freeform preset from a selection's four fractions. The grid fields get fixed
    // values so the record stays complete whatever the module's grid is.
    static TesselPreset makeFreeform(QUuid id, std::int64_t schemaVersion, QString name, double x, double y,
                                     double width, double height, std::optional<QString> hotkey, QDateTime updatedAt);

    // The fewest bytes one takes in a file written without spaces, every text empty (JsonRoom).
    static constexpr qint64 leastFileBytes = 163;
    static TesselPreset fromJson(const JsonValue& value);
    nlohmann::json toJson() const;

    // New ids and the current time on every call.
    static QList<TesselPreset> defaultPresets();

    bool operator==(const TesselPreset&) const = default;
};

} // namespace qm
