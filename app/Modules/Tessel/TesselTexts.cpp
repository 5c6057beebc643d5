/*
 * Builds the texts that describe window ranges in the preview badge, the overlay, the palette and
 * the settings. The functions hold no state: each turns its arguments into a new string, with
 * whole numbers going through n and fractions through percent first. freeformSize is the shared
 * piece that the longer free-range texts end with. Where both a free range and a cell range can be
 * given, the free range is described.
 */
#include "app/Modules/Tessel/TesselTexts.hpp"

#include <cmath>

namespace qm::TesselTexts {

namespace {

const QString times = QStringLiteral("\u00D7");
const QString dash = QStringLiteral("\u2013");
const QString dot = QStringLiteral("\u00B7");

QString n(std::int64_t value) { return QString::number(value); }

} // namespace

// Scales before rounding, so 0.125 becomes 12.5 and then 13. NaN and infinities give 0, since
// converting them to an integer is undefined.
std::int64_t percent(double fraction)
{
    const double value = std::round(fraction * 100);
    return std::isfinite(value) ? static_cast<std::int64_t>(value) : 0;
}

QString freeformSize(const TesselFreeformSelection& r)
{
    return n(percent(r.width())) + QStringLiteral("% ") + times + QStringLiteral(" ") + n(percent(r.height()))
        + QStringLiteral("%");
}

QString freeformPresetName(const TesselFreeformSelection& r)
{
    return QStringLiteral("Free ") + n(percent(r.width())) + QStringLiteral("%") + times + n(percent(r.height()))
        + QStringLiteral("%");
}

QString gridPresetName(const TesselGridSelection& r)
{
    return QStringLiteral("Grid ") + n(r.colSpan()) + times + n(r.rowSpan());
}

QString previewBadge(const Rect& frame, const std::optional<TesselGridSelection>& selection,
                     const std::optional<QString>& label)
{
    // Pixel sizes are cut, not rounded as percentages are: 959.9 shows as 959. A size that is not
    // finite shows as 0.
    auto whole = [](double v) { return std::isfinite(v) ? static_cast<std::int64_t>(std::trunc(v)) : 0; };
    QString text = QStringLiteral(" ") + n(whole(frame.width)) + QStringLiteral(" ") + times + QStringLiteral(" ")
        + n(whole(frame.height));
    // A label that is not empty wins over the cell range, and an empty one counts as none. Each
    // branch adds its own closing space, which balances the leading space of the text.
    if (label && !label->isEmpty()) {
        text += QStringLiteral(" ") + dot + QStringLiteral(" ") + *label + QStringLiteral(" ");
    } else if (!selection) {
        text += QStringLiteral(" ");
    } else {
        text +=
            QStringLiteral("  (") + n(selection->colSpan()) + times + n(selection->rowSpan()) + QStringLiteral(") ");
    }
    return text;
}

QString paletteSubtitle(const TesselPreset& preset)
{
    // A preset marked freeform whose range cannot be rebuilt falls through to the cell text below.
    if (preset.isFreeform) {
        if (const auto range = TesselFreeformSelection::fromPreset(preset)) {
            return QStringLiteral("Freeform ") + freeformSize(*range);
        }
    }
    return n(preset.colSpan) + times + n(preset.rowSpan) + QStringLiteral(" on ") + n(preset.totalCols) + times
        + n(preset.totalRows) + QStringLiteral(" grid");
}

QString presetRowSubtitle(const TesselPreset& preset)
{
    if (preset.isFreeform) {
        if (const auto r = TesselFreeformSelection::fromPreset(preset)) {
            return QStringLiteral("Freeform ") + dot + QStringLiteral(" (") + n(percent(r->x())) + QStringLiteral("%, ")
                + n(percent(r->y())) + QStringLiteral("%) ") + dot + QStringLiteral(" ") + freeformSize(*r);
        }
    }
    // Columns and rows are stored from 0 and shown from 1. The last one needs no added 1, because
    // start plus span is already its shown number: col 2 with a span of 3 covers the stored
    // columns 2, 3 and 4 and reads 3–5.
    return QStringLiteral("Col ") + n(preset.col + 1) + dash + n(preset.col + preset.colSpan) + QStringLiteral("/")
        + n(preset.totalCols) + QStringLiteral(", Row ") + n(preset.row + 1) + dash + n(preset.row + preset.rowSpan)
        + QStringLiteral("/") + n(preset.totalRows);
}

QString overlayReadout(const std::optional<TesselGridSelection>& grid,
                       const std::optional<TesselFreeformSelection>& free, bool freeDragMode, std::int64_t cols,
                       std::int64_t rows, const QString& moduleTitle)
{
    if (free) {
        return QStringLiteral("Free Range ") + dot + QStringLiteral(" ") + freeformSize(*free);
    }
    // The grid's size comes from `cols` and `rows` here, whereas playgroundReadout takes it from
    // the selection's own totals. A caller has to pass the size that the selection was made on.
    if (grid) {
        return n(cols) + times + n(rows) + QStringLiteral(" ") + dot + QStringLiteral(" Col ") + n(grid->col() + 1)
            + dash + n(grid->col() + grid->colSpan()) + QStringLiteral(", Row ") + n(grid->row() + 1) + dash
            + n(grid->row() + grid->rowSpan());
    }
    if (freeDragMode) {
        return moduleTitle + QStringLiteral(" ") + dot + QStringLiteral(" Free Drag");
    }
    return moduleTitle + QStringLiteral(" ") + dot + QStringLiteral(" ") + n(cols) + times + n(rows);
}

QString playgroundReadout(const std::optional<TesselGridSelection>& grid,
                          const std::optional<TesselFreeformSelection>& free, bool freeDragMode)
{
    if (free) {
        return QStringLiteral("Free Range ") + dot + QStringLiteral(" Origin (") + n(percent(free->x()))
            + QStringLiteral("%, ") + n(percent(free->y())) + QStringLiteral("%) ") + dot + QStringLiteral(" Size ")
            + freeformSize(*free);
    }
    if (grid) {
        return QStringLiteral("Grid ") + n(grid->totalCols()) + times + n(grid->totalRows()) + QStringLiteral(" ") + dot
            + QStringLiteral(" Col ") + n(grid->col() + 1) + dash + n(grid->col() + grid->colSpan())
            + QStringLiteral(", Row ") + n(grid->row() + 1) + dash + n(grid->row() + grid->rowSpan());
    }
    // Reached only without any range, so the drag mode matters for nothing but the choice of hint.
    return freeDragMode ? QStringLiteral("Drag anywhere on the canvas to define an arbitrary range.")
                        : QStringLiteral("Drag across cells (or hold Alt / Shift for Free Drag).");
}

QString sheetFreeformLine(const TesselFreeformSelection& r)
{
    return QStringLiteral("Freeform Range: Origin (") + n(percent(r.x())) + QStringLiteral("%, ") + n(percent(r.y()))
        + QStringLiteral("%) ") + dot + QStringLiteral(" Size ") + freeformSize(r);
}

} // namespace qm::TesselTexts
