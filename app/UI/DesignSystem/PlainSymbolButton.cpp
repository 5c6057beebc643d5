/*
 * Paints a button as a bare symbol over an optional disc, and cross-fades when the symbol is
 * swapped with a spring. The value of change_ drives the fade: springToSymbol keeps the outgoing
 * symbol, puts the spring at 0 and sends it to 1, and paintEvent turns the current value into an
 * opacity and a scale for both symbols. Colours are kept as functions and called with the window's
 * palette at each paint, so they follow a change of appearance.
 */
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"

#include "app/UI/DesignSystem/KeyboardFocusRing.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/SpringValue.hpp"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace qm {
namespace {

// How far the backdrop reaches past the symbol's edge.
constexpr int backdropRing = 2;

} // namespace

PlainSymbolButton::PlainSymbolButton(const QString& symbolName, double fontSize, QuietAppearance::ColorFunction color,
                                     QWidget* parent)
    : QAbstractButton(parent)
    , symbolName_(symbolName)
    , fontSize_(fontSize)
    , color_(std::move(color))
    , change_(new SpringValue(this, 1.0))
{
    // Round the symbol: a symbol alone has no edge of its own to light up.
    new KeyboardFocusRing(*this, [this] {
        // Half the shorter side makes a circle round a square button and a capsule round a wider
        // one.
        return KeyboardFocusRing::Outline{QRectF(rect()), std::min(width(), height()) / 2.0};
    });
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

void PlainSymbolButton::springToSymbol(const QString& symbolName, QuietAppearance::ColorFunction color)
{
    // The same symbol has nothing to fade from, so only the colour is replaced and the spring is
    // left alone.
    if (symbolName == symbolName_) {
        setSymbol(symbolName, std::move(color));
        return;
    }
    // Both must be kept before setSymbol overwrites them.
    previousSymbol_ = symbolName_;
    previousColor_ = color_;
    setSymbol(symbolName, std::move(color));
    // Starts the new fade at 0 even if an earlier one is still under way.
    change_->setImmediately(0.0);
    change_->animateTo(1.0);
}

void PlainSymbolButton::setFrameWidth(int width)
{
    frameWidth_ = width;
    updateGeometry();
}

void PlainSymbolButton::setBackdrop(QuietAppearance::ColorFunction color)
{
    backdrop_ = std::move(color);
    updateGeometry();
    update();
}

QSize PlainSymbolButton::sizeHint() const
{
    const int side = QuietSymbol::pixelSize(fontSize_) + (backdrop_ ? 2 * backdropRing : 0);
    // The frame width can widen the box but not narrow it below the symbol and its disc, and it
    // leaves the height alone.
    return {std::max(side, frameWidth_), side};
}

void PlainSymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintBackdrop(painter);
    const double t = std::clamp(change_->value(), 0.0, 1.0);
    // Halfway, at t = 0.5, both symbols have opacity 0.5 and scale 0.875: the old one shrinks
    // towards 0.75 while the new one grows from it.
    if (t < 1.0 && !previousSymbol_.isEmpty())
        paintSymbol(painter, previousSymbol_, previousColor_, 1.0 - t, 1.0 - 0.25 * t);
    paintSymbol(painter, symbolName_, color_, t, t < 1.0 ? 0.75 + 0.25 * t : 1.0);
}

void PlainSymbolButton::paintBackdrop(QPainter& painter)
{
    if (!backdrop_) {
        return;
    }
    const double side = QuietSymbol::pixelSize(fontSize_) + 2.0 * backdropRing;
    const QPointF centre = QRectF(rect()).center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backdrop_(QuietAppearance::appearancePalette(this)));
    painter.setOpacity(QuietAppearance::enabledOpacity(this));
    painter.drawEllipse(centre, side / 2, side / 2);
    painter.restore();
}

void PlainSymbolButton::paintSymbol(QPainter& painter, const QString& name, const QuietAppearance::ColorFunction& color,
                                    double opacity, double scale)
{
    if (opacity <= 0.0)
        return;
    const QPalette palette = QuietAppearance::appearancePalette(this);
    QColor shade = color ? color(palette) : QuietAppearance::secondary(palette);
    if (isDown())
        shade = QuietAppearance::withOpacity(shade, 0.6);
    painter.save();
    painter.setOpacity(opacity * QuietAppearance::enabledOpacity(this));
    const QPointF centre = QRectF(rect()).center();
    // Moving the origin to the centre and back makes the symbol scale in place instead of towards
    // the top-left corner.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    QuietSymbol::paint(painter, QRectF(rect()), name, fontSize_, shade, layoutDirection());
    painter.restore();
}

} // namespace qm
