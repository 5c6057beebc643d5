/*
 * Draws a rounded frame with a filled rectangle inside it, placed by fractions of the widget's
 * size. Presets are reduced to those fractions once, on construction, so painting knows nothing of
 * grids. The fractions are scaled again at each paint and so follow any resize.
 */
#include "app/UI/DesignSystem/MiniGridGlyph.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "core/Engines/TesselFreeformSelection.hpp"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace qm {

MiniGridGlyph::MiniGridGlyph(const TesselPreset& preset, QWidget* parent) : MiniGridGlyph(fractionsOf(preset), parent)
{ }

MiniGridGlyph::MiniGridGlyph(const Fractions& fractions, QWidget* parent) : QWidget(parent), fractions_(fractions)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MiniGridGlyph::setFractions(const Fractions& fractions)
{
    if (fractions == fractions_)
        return;
    fractions_ = fractions;
    update();
}

MiniGridGlyph::Fractions MiniGridGlyph::fractionsOf(const TesselPreset& preset)
{
    if (preset.isFreeform) {
        // A freeform preset that yields no selection falls through to the grid calculation.
        if (const auto free = TesselFreeformSelection::fromPreset(preset)) {
            return {free->x(), free->y(), free->width(), free->height()};
        }
    }
    // At least 1, so that a preset with zero columns or rows does not divide by zero. Of 4
    // columns, column 1 with span 2 gives 0.25 and 0.5.
    const double cols = static_cast<double>(std::max<std::int64_t>(preset.totalCols, 1));
    const double rows = static_cast<double>(std::max<std::int64_t>(preset.totalRows, 1));
    return {static_cast<double>(preset.col) / cols, static_cast<double>(preset.row) / rows,
            static_cast<double>(preset.colSpan) / cols, static_cast<double>(preset.rowSpan) / rows};
}

QRectF MiniGridGlyph::areaRect(const Fractions& f, QSizeF size)
{
    // At width 40, fractions 0.25 and 0.5 give a left edge of 11 and a width of 18. The floor of 3
    // keeps a very thin area visible.
    return QRectF(f.col * size.width() + 1, f.row * size.height() + 1, std::max(f.width * size.width() - 2, 3.0),
                  std::max(f.height * size.height() - 2, 3.0));
}

void MiniGridGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QuietAppearance::appearancePalette(this);
    // Half the 0.9 pen width, so the whole stroke falls inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(0.45, 0.45, -0.45, -0.45);
    painter.setPen(QPen(QuietAppearance::withOpacity(QuietAppearance::secondary(palette), 0.45), 0.9));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 2.5, 2.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QuietPalette::accent(palette));
    painter.drawRoundedRect(areaRect(fractions_, size()), 1.5, 1.5);
}

} // namespace qm
