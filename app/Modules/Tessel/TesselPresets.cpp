/*
 * Builds preset records and converts them to and from the ranges that the grid module works with.
 * The factories stamp a fresh id, schema version 1 and a UTC time on whatever range they are
 * given, and rangeOf goes the other way, from a stored preset back to a range. A free range is
 * rounded to cells by approximateGridSelection, which relies on roundedCells. Nothing is stored
 * here: each call returns a new value.
 */
#include "app/Modules/Tessel/TesselPresets.hpp"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace qm::TesselPresets {

namespace {

TesselPreset grid(const char* name, std::int64_t col, std::int64_t row, std::int64_t colSpan, std::int64_t rowSpan,
                  std::optional<QString> hotkey, const QDateTime& now)
{
    TesselPreset p;
    p.id = QUuid::createUuid();
    p.schemaVersion = 1;
    p.name = QString::fromUtf8(name);
    p.col = col;
    p.row = row;
    p.colSpan = colSpan;
    p.rowSpan = rowSpan;
    // Callers pass cells counted from 0 on this fixed grid of 6 columns by 4 rows: "Right Half"
    // starts at column 3 and spans 3, so it ends at column 6, the right edge.
    p.totalCols = 6;
    p.totalRows = 4;
    p.isFreeform = false;
    p.hotkey = std::move(hotkey);
    p.updatedAt = now;
    return p;
}

std::int64_t roundedCells(double fraction, std::int64_t cells)
{
    // Halves round away from zero, so 0.25 of 6 cells, 1.5, gives 2. NaN and infinity become 0
    // because converting them to an integer is undefined.
    const double v = std::round(fraction * static_cast<double>(cells));
    return std::isfinite(v) ? static_cast<std::int64_t>(v) : 0;
}

} // namespace

QList<TesselPreset> curatedDefaultPresets()
{
    // Read once, so that all ten presets carry the same time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const TesselFreeformSelection centre(0.15, 0.05, 0.7, 0.9, 0.08);
    TesselPreset centred =
        TesselPreset::makeFreeform(QUuid::createUuid(), 1, QStringLiteral("Center 70%"), centre.x(), centre.y(),
                                   centre.width(), centre.height(), QStringLiteral("\u2303\u2325C"), now);
    return {
        grid("Left Half", 0, 0, 3, 4, QStringLiteral("\u2303\u2325\u2190"), now),
        grid("Right Half", 3, 0, 3, 4, QStringLiteral("\u2303\u2325\u2192"), now),
        centred,
        grid("Top Half", 0, 0, 6, 2, QStringLiteral("\u2303\u2325\u2191"), now),
        grid("Bottom Half", 0, 2, 6, 2, QStringLiteral("\u2303\u2325\u2193"), now),
        grid("Maximize", 0, 0, 6, 4, QStringLiteral("\u2303\u2325\u21A9"), now),
        grid("Top-Left Quarter", 0, 0, 3, 2, std::nullopt, now),
        grid("Top-Right Quarter", 3, 0, 3, 2, std::nullopt, now),
        grid("Bottom-Left Quarter", 0, 2, 3, 2, std::nullopt, now),
        grid("Bottom-Right Quarter", 3, 2, 3, 2, std::nullopt, now),
    };
}

TesselPreset fromGrid(const TesselGridSelection& range, const QString& name)
{
    TesselPreset p;
    p.id = QUuid::createUuid();
    p.schemaVersion = 1;
    p.name = name;
    p.col = range.col();
    p.row = range.row();
    p.colSpan = range.colSpan();
    p.rowSpan = range.rowSpan();
    p.totalCols = range.totalCols();
    p.totalRows = range.totalRows();
    p.isFreeform = false;
    p.updatedAt = QDateTime::currentDateTimeUtc();
    return p;
}

TesselPreset fromFreeform(const TesselFreeformSelection& range, const QString& name)
{
    return TesselPreset::makeFreeform(QUuid::createUuid(), 1, name, range.x(), range.y(), range.width(), range.height(),
                                      std::nullopt, QDateTime::currentDateTimeUtc());
}

TesselRange rangeOf(const TesselPreset& preset)
{
    if (preset.isFreeform) {
        // An empty result falls through to the grid below, so a preset marked as free still yields
        // a range.
        if (const auto free = TesselFreeformSelection::fromPreset(preset)) {
            return *free;
        }
    }
    return TesselGridSelection(preset);
}

TesselGridSelection approximateGridSelection(const TesselFreeformSelection& range, std::int64_t cols, std::int64_t rows)
{
    const std::int64_t c = std::max<std::int64_t>(cols, 1);
    const std::int64_t r = std::max<std::int64_t>(rows, 1);
    // The start is limited first, because the span's limit depends on it: c - col is at least 1,
    // which keeps the bounds of the next clamps in order. On 6 columns, x 0.15 gives 0.9, so
    // column 1, and width 0.7 gives 4.2, so 4 columns out of the 5 left.
    const std::int64_t col = std::clamp<std::int64_t>(roundedCells(range.x(), c), 0, c - 1);
    const std::int64_t row = std::clamp<std::int64_t>(roundedCells(range.y(), r), 0, r - 1);
    const std::int64_t colSpan = std::clamp<std::int64_t>(roundedCells(range.width(), c), 1, c - col);
    const std::int64_t rowSpan = std::clamp<std::int64_t>(roundedCells(range.height(), r), 1, r - row);
    return TesselGridSelection(col, row, colSpan, rowSpan, cols, rows);
}

QString hotkeyID(const TesselPreset& preset)
{
    // Only the id is upper-cased; the prefix keeps its lower case.
    return hotkeyIDPrefix + preset.id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace qm::TesselPresets
