/*
 * Measures, lays out and paints a push button whose look comes from its style. Two springs animate
 * it: hover_ blends the fill between its resting and hovered colours, and press_ scales the whole
 * drawing. Setters store a value, then ask for new geometry, a repaint or both. sizeHint adds the
 * variant's padding to labelSize, and paintEvent takes the same padding off again to place the
 * symbol and the text. At rest the body goes through the body_ cache, while the label is drawn
 * afresh at each paint.
 */
#include "app/UI/DesignSystem/QuietButton.hpp"

#include "app/UI/DesignSystem/KeyboardFocusRing.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/SpringValue.hpp"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace qm {

QuietButton::QuietButton(QuietButtonStyle::Variant variant, const QString& text, QWidget* parent)
    : QAbstractButton(parent)
    , style_{variant}
    , hover_(new SpringValue(this, 0.0))
    , press_(new SpringValue(this, 1.0))
{
    setText(text);
    // The outline is worked out when the ring calls this, so it follows the button's current size
    // and variant.
    new KeyboardFocusRing(*this, [this] { return KeyboardFocusRing::Outline{QRectF(rect()), cornerRadius()}; });
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::pressed, this, [this] { press_->animateTo(QuietButtonStyle::pressedScale); });
    connect(this, &QAbstractButton::released, this, [this] { press_->animateTo(1.0); });
}

void QuietButton::setVariant(QuietButtonStyle::Variant variant)
{
    style_.variant = variant;
    updateGeometry();
    update();
}

QuietButton* QuietButton::withSymbol(const QWidget& within, const QString& symbol)
{
    // findChildren goes down through all descendants, so buttons inside nested containers are
    // found too.
    for (QuietButton* button : within.findChildren<QuietButton*>()) {
        if (button->symbolName() == symbol)
            return button;
    }
    return nullptr;
}

void QuietButton::setSymbol(const QString& symbolName, double fontSize)
{
    symbolName_ = symbolName;
    symbolSize_ = fontSize;
    updateGeometry();
    update();
}

void QuietButton::setSymbolColor(ColorFunction color)
{
    symbolColor_ = std::move(color);
    update();
}

void QuietButton::setTextColor(ColorFunction color)
{
    textColor_ = std::move(color);
    update();
}

void QuietButton::setSymbolTrailing(bool trailing)
{
    // Swapping the order leaves the total width as it was, so a repaint is enough.
    symbolTrailing_ = trailing;
    update();
}

void QuietButton::setSpreadsContent(bool spreads)
{
    spreads_ = spreads;
    update();
}

void QuietButton::setLabelFont(const QFont& font)
{
    labelFont_ = font;
    updateGeometry();
    update();
}

void QuietButton::setContentSpacing(int spacing)
{
    contentSpacing_ = spacing;
    updateGeometry();
}

void QuietButton::setLabelFrame(QSize frame)
{
    labelFrame_ = frame;
    updateGeometry();
}

double QuietButton::currentScale() const { return press_->value(); }

QSize QuietButton::labelSize() const
{
    // A fixed frame replaces the measured size completely, even where the content is larger;
    // paintEvent still measures the symbol and the text to place them.
    if (labelFrame_)
        return *labelFrame_;
    const QFontMetrics metrics(labelFont_.value_or(QuietButtonStyle::font()));
    int width = 0;
    int height = metrics.height();
    if (!symbolName_.isEmpty()) {
        const int symbol = QuietSymbol::pixelSize(symbolSize_);
        width += symbol;
        height = std::max(height, symbol);
    }
    if (!text().isEmpty()) {
        // The gap counts only between two parts: a symbol 16 wide, a spacing of 5 and a text 40
        // wide make 61.
        if (width > 0)
            width += contentSpacing_;
        width += metrics.horizontalAdvance(text());
    }
    return {width, height};
}

QSize QuietButton::sizeHint() const
{
    const QSize label = labelSize();
    // A 61 by 16 label in the primary variant, padded by 14 and 7 on each side, gives 89 by 30.
    return {label.width() + 2 * style_.horizontalPadding(), label.height() + 2 * style_.verticalPadding()};
}

void QuietButton::setHovered(bool hovered)
{
    // A repeated enter or leave must not start the spring again.
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    hover_->animateTo(hovered ? 1.0 : 0.0);
}

void QuietButton::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void QuietButton::leaveEvent(QEvent* event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void QuietButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

double QuietButton::cornerRadius() const
{
    // Half the height rounds the ends into semicircles: a height of 30 gives a radius of 15.
    return style_.isCapsule() ? height() / 2.0 : QuietButtonStyle::cornerRadius;
}

void QuietButton::paintEvent(QPaintEvent*)
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    QPainter painter(this);
    // Each text takes the direction of its own letters (a shortcut stays "⌃⌥K" in Arabic).
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(QuietAppearance::enabledOpacity(this));

    const double scale = press_->value();
    // Scales about the centre, so the button shrinks in place and the label shrinks with the body.
    if (scale != 1.0) {
        const QPointF centre = QRectF(rect()).center();
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
    }

    const QRectF body = QRectF(rect());
    const double radius = cornerRadius();
    // A disabled button does not light up under the pointer.
    const double hover = isEnabled() ? hover_->value() : 0.0;
    // For the secondary variant, a hover of 0.5 gives an alpha halfway between 0.045 and 0.08,
    // which is 0.0625.
    const QColor fill = QuietAppearance::mix(style_.fill(palette, false), style_.fill(palette, true), hover);
    const auto border = style_.border(palette);
    // Draws from (0, 0) in the button's own coordinates, so it works both on the widget and in the
    // cache's picture. Besides the size, it depends on fill, border and radius, which therefore
    // form the cache key; whatever else it comes to use must join them, or an outdated picture
    // would be shown. While the hover spring changes the fill, the key differs from the last one
    // and the body is painted directly.
    auto paintBody = [&](QPainter& target) {
        QPainterPath shape;
        shape.addRoundedRect(body, radius, radius);
        target.fillPath(shape, fill);
        if (border) {
            QPainterPath edge;
            // A 1-pixel pen straddles its path, so moving the path in by 0.5 keeps the whole line
            // inside the button. The radius loses the same 0.5 to stay parallel to the fill's
            // edge.
            edge.addRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
            target.strokePath(edge, QPen(*border, 1.0));
        }
    };
    // Pressed, it is drawn scaled, as it is.
    if (scale == 1.0)
        body_.draw(painter, QPoint(0, 0), size(), {fill, border, radius}, paintBody);
    else
        paintBody(painter);

    // Label: symbol then text in reading order, centred in the padded box.
    const QColor textColor = textColor_ ? textColor_(palette) : style_.textColor(palette);
    // Must be the font labelSize measures with, or the text would not fit the size hint.
    const QFont font = labelFont_.value_or(QuietButtonStyle::font());
    const QFontMetrics metrics(font);
    const QRectF content = body.marginsRemoved(style_.padding());
    // Symbol first in reading order unless it trails; mirrored for right-to-left.
    const bool symbolOnRight = (layoutDirection() == Qt::RightToLeft) != symbolTrailing_;
    const int symbolSide = symbolName_.isEmpty() ? 0 : QuietSymbol::pixelSize(symbolSize_);
    const int textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const int gap = (symbolSide > 0 && textWidth > 0) ? contentSpacing_ : 0;
    const double total = symbolSide + gap + textWidth;
    // With content 100 wide starting at 14 and a total of 61, the centre is 64 and x is 33.5.
    double x = content.center().x() - total / 2.0;
    double spreadGap = gap;
    if (spreads_) {
        x = content.left();
        // The gap takes up all the spare width: content 100 wide with a symbol of 16 and a text of
        // 40 leaves 44. The normal gap is the least it can be when the box is narrow.
        spreadGap = std::max<double>(gap, content.width() - symbolSide - textWidth);
    }
    auto symbolBox = [&](double left) { return QRectF(left, content.top(), symbolSide, content.height()); };
    auto textBox = [&](double left) {
        // The text gets one pixel beyond its measured width, but its box stops at the content's
        // right edge.
        return QRectF(left, content.top(), std::min<double>(textWidth + 1, content.right() - left), content.height());
    };
    const QColor symbolColor = symbolColor_ ? symbolColor_(palette) : textColor;

    painter.setFont(font);
    painter.setPen(textColor);
    // Both branches go from left to right: draw the first item at x, move x past it and the gap,
    // then draw the second.
    if (!symbolOnRight) {
        if (symbolSide > 0)
            QuietSymbol::paint(painter, symbolBox(x), symbolName_, symbolSize_, symbolColor, layoutDirection());
        x += symbolSide + spreadGap;
        if (textWidth > 0)
            painter.drawText(textBox(x), Qt::AlignVCenter | Qt::AlignLeft, text());
    } else {
        if (textWidth > 0)
            painter.drawText(textBox(x), Qt::AlignVCenter | Qt::AlignLeft, text());
        x += textWidth + spreadGap;
        if (symbolSide > 0)
            QuietSymbol::paint(painter, symbolBox(x), symbolName_, symbolSize_, symbolColor, layoutDirection());
    }
}

} // namespace qm
