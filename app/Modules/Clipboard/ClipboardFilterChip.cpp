/*
 * Draws a filter as a capsule with symbol and title, measured and painted from the same insets and
 * label font. The selected state picks fill, ink and font weight, and setSelected is what changes
 * it; a click by itself only emits the base button's signals.
 */
#include "app/Modules/Clipboard/ClipboardFilterChip.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {

constexpr int horizontalInset = 9;
constexpr int verticalInset = 4;
constexpr int symbolGap = 4;
constexpr double fontSize = 11;

} // namespace

ClipboardFilterChip::ClipboardFilterChip(ClipboardFilterKind kind, const LocalizationManager& texts, QWidget* parent)
    : QAbstractButton(parent), kind_(kind)
{
    setText(title(kind, texts));
    setAccessibleName(text());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus); // the keys stay in the search field
    setCursor(Qt::PointingHandCursor);
}

QFont ClipboardFilterChip::labelFont() const
{
    return QuietAppearance::font(fontSize, selected_ ? QFont::DemiBold : QFont::Medium);
}

void ClipboardFilterChip::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    // The selected label is DemiBold instead of Medium, so its width can change; the layout must
    // ask for the size again, not just repaint.
    updateGeometry();
    update();
}

QSize ClipboardFilterChip::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    const int symbol = QuietSymbol::pixelSize(fontSize);
    // With a 13-wide symbol and a 30-wide title the chip is 18 + 13 + 4 + 30 = 65 wide. paintEvent
    // divides the width by the same sums, so change both together.
    return {horizontalInset * 2 + symbol + symbolGap + metrics.horizontalAdvance(text()),
            verticalInset * 2 + std::max(symbol, metrics.height())};
}

void ClipboardFilterChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QuietAppearance::appearancePalette(this);
    const QRectF body(rect());
    const QColor fill = selected_ ? QuietPalette::accent(palette) : QuietAppearance::primaryAt(palette, 0.05);
    // The fill is the cache key, which keeps the selected and the plain capsule apart.
    capsule_.draw(painter, QPoint(0, 0), size(), fill, [&](QPainter& capsule) {
        QPainterPath shape;
        shape.addRoundedRect(body, body.height() / 2, body.height() / 2);
        capsule.fillPath(shape, fill);
    });

    const QColor ink = selected_ ? QColor(Qt::white) : QuietAppearance::secondary(palette);
    const int symbol = QuietSymbol::pixelSize(fontSize);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF content = body.adjusted(horizontalInset, verticalInset, -horizontalInset, -verticalInset);
    const QRectF symbolBox(rtl ? content.right() - symbol : content.left(), content.top(), symbol, content.height());
    QuietSymbol::paint(painter, symbolBox, sfSymbol(kind_), fontSize, ink, layoutDirection());
    painter.setFont(labelFont());
    painter.setPen(ink);
    // The text takes what the symbol and its gap leave. In a 65-wide chip the content spans 9 to
    // 56: left to right the symbol ends at 22 and the text has 26 to 56; right to left the symbol
    // starts at 43 and the text has 9 to 39.
    const QRectF textBox =
        rtl ? content.adjusted(0, 0, -(symbol + symbolGap), 0) : content.adjusted(symbol + symbolGap, 0, 0, 0);
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
}

} // namespace qm
