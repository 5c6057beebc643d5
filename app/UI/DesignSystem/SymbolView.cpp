/*
 * Paints a symbol, with an optional tile behind it, in the middle of the widget. The colours are
 * stored as functions and worked out from the palette at each paint, so no colour is kept that
 * could go stale. Setters that change the size hint call updateGeometry, and those that change the
 * look call update.
 */
#include "app/UI/DesignSystem/SymbolView.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

SymbolView::SymbolView(const QString& symbolName, double fontSize, ColorFunction color, QWidget* parent)
    : QWidget(parent), symbolName_(symbolName), fontSize_(fontSize), color_(std::move(color))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// No updateGeometry here: the size hint depends on font size, frame width and tile, not on the
// name.
void SymbolView::setSymbolName(const QString& symbolName)
{
    if (symbolName == symbolName_)
        return;
    symbolName_ = symbolName;
    update();
}

// Repaints every time, since two std::function values cannot be compared.
void SymbolView::setColor(ColorFunction color)
{
    color_ = std::move(color);
    update();
}

void SymbolView::setFrameWidth(int width)
{
    frameWidth_ = width;
    updateGeometry();
}

void SymbolView::setTile(QSize size, double cornerRadius, ColorFunction fill)
{
    tileSize_ = size;
    tileRadius_ = cornerRadius;
    tileFill_ = std::move(fill);
    updateGeometry();
    update();
}

QColor SymbolView::currentColor() const
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    // An empty colour function means the primary colour.
    return color_ ? color_(palette) : QuietAppearance::primary(palette);
}

QSize SymbolView::sizeHint() const
{
    // A valid tile size overrides the frame width.
    if (tileSize_.isValid())
        return tileSize_;
    const int side = QuietSymbol::pixelSize(fontSize_);
    return {frameWidth_ > 0 ? frameWidth_ : side, side};
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(QuietAppearance::enabledOpacity(this));
    // A tile without a fill still sets the widget's size but paints nothing.
    if (tileSize_.isValid() && tileFill_) {
        // Centred in the widget: a 28-wide tile in a 40-wide box starts at 20 - 14 = 6.
        const QRectF tile(QRectF(rect()).center() - QPointF(tileSize_.width() / 2.0, tileSize_.height() / 2.0),
                          QSizeF(tileSize_));
        QPainterPath path;
        path.addRoundedRect(tile, tileRadius_, tileRadius_);
        painter.fillPath(path, tileFill_(QuietAppearance::appearancePalette(this)));
    }
    QuietSymbol::paint(painter, QRectF(rect()), symbolName_, fontSize_, currentColor(), layoutDirection());
}

} // namespace qm
