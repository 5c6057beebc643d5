#include "app/UI/DesignSystem/PlainSymbolButton.hpp"

#include "app/UI/DesignSystem/QuietSymbol.hpp"

#include <QPainter>

namespace qm {

PlainSymbolButton::PlainSymbolButton(const QString& symbolName, double fontSize, QuietAppearance::ColorFunction color,
                                     QWidget* parent)
    : QAbstractButton(parent), symbolName_(symbolName), fontSize_(fontSize), color_(std::move(color))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

void PlainSymbolButton::setSymbol(const QString& symbolName, QuietAppearance::ColorFunction color)
{
    symbolName_ = symbolName;
    color_ = std::move(color);
    update();
}

void PlainSymbolButton::setFrameWidth(int width)
{
    frameWidth_ = width;
    updateGeometry();
}

QSize PlainSymbolButton::sizeHint() const
{
    const int side = QuietSymbol::pixelSize(fontSize_);
    return {std::max(side, frameWidth_), side};
}

void PlainSymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette palette = QuietAppearance::appearancePalette(this);
    QColor color = color_ ? color_(palette) : QuietAppearance::secondary(palette);
    if (isDown())
        color = QuietAppearance::withOpacity(color, 0.6);
    QuietSymbol::paint(painter, QRectF(rect()), symbolName_, fontSize_, color, layoutDirection());
}

} // namespace qm
