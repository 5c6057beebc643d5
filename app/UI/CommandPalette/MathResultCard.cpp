/*
 * Paints a calculation's answer as a clickable card with a symbol tile, two lines of text and a
 * hint pill. setDescription() stores the content and asks for a repaint, and paintEvent() works
 * out the whole layout again each time. Tile and pill take their widths first and the texts get
 * what remains. The height depends on fonts and constants alone, so new content never changes the
 * size hint.
 */
#include "app/UI/CommandPalette/MathResultCard.hpp"

#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/ReadingOrder.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {

constexpr int tileSide = 36;
constexpr int horizontalPadding = 14;
constexpr int verticalPadding = 10;
constexpr int spacing = 14;

QFont primaryFont() { return QuietAppearance::font(19, QFont::DemiBold); }
QFont secondaryFont() { return QuietAppearance::font(11.5); }
QFont pillFont() { return QuietAppearance::font(11, QFont::Medium); }

} // namespace

MathResultCard::MathResultCard(QWidget* parent) : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void MathResultCard::setDescription(const MathResultDescription& description, const QString& runHint)
{
    description_ = description;
    runHint_ = runHint;
    // The value is painted by hand, so assistive tools learn it only through this name.
    setAccessibleName(description.primary);
    update();
}

QSize MathResultCard::sizeHint() const
{
    // The 2 is the gap between the two lines, repeated in paintEvent(). Texts 40 high give a card
    // of 60, while texts lower than the tile give 56.
    const int texts = QFontMetrics(primaryFont()).height() + 2 + QFontMetrics(secondaryFont()).height();
    return {400, std::max(tileSide, texts) + 2 * verticalPadding};
}

QSize MathResultCard::minimumSizeHint() const { return {200, sizeHint().height()}; }

void MathResultCard::paintEvent(QPaintEvent*)
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    const QColor accent = QuietPalette::accent(palette);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QPainter painter(this);
    // Each text takes the direction of its own letters (a shortcut stays "⌃⌥K" in Arabic).
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF card = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(card, 11, 11);
    painter.fillPath(shape, QuietPalette::cardSurface(palette));
    QPainterPath edge;
    // The outline is inset by half its width to stay inside the card, and its radius shrinks by
    // the same half pixel to run parallel to the filled edge.
    edge.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 10.5, 10.5);
    painter.strokePath(edge, QPen(QuietAppearance::withOpacity(accent, 0.28), 1.0));

    const QRectF content = card.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    // Horizontal positions below are worked out as for a left-to-right card, then passed through
    // this object to get the column for the actual direction. Vertical positions need no such
    // step.
    const ReadingOrder order(content, layoutDirection());

    const QRectF tileColumn = order.column(content.left(), tileSide);
    const QRectF tile(tileColumn.left(), content.center().y() - tileSide / 2.0, tileSide, tileSide);
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, 9, 9);
    painter.fillPath(tilePath, QuietAppearance::withOpacity(accent, 0.14));
    QuietSymbol::paint(painter, tile, description_.symbol, 15, accent, layoutDirection());

    const QFontMetrics pillMetrics(pillFont());
    // The pill grows with the hint, 8 pixels at each side, and a radius of half its height makes
    // the ends round.
    const double pillWidth = pillMetrics.horizontalAdvance(runHint_) + 16;
    const double pillHeight = pillMetrics.height() + 8;
    const QRectF pillColumn = order.column(content.right() - pillWidth, pillWidth);
    const QRectF pill(pillColumn.left(), content.center().y() - pillHeight / 2, pillWidth, pillHeight);
    QPainterPath pillPath;
    pillPath.addRoundedRect(pill, pillHeight / 2, pillHeight / 2);
    painter.fillPath(pillPath, QuietAppearance::primaryAt(palette, 0.06));
    painter.setFont(pillFont());
    painter.setPen(QuietAppearance::secondary(palette));
    painter.drawText(pill, Qt::AlignCenter, runHint_);

    const double textLeft = content.left() + tileSide + spacing;
    // On a 400 wide card with a 60 wide pill, the text starts at 64 and gets 386 - 60 - 14 - 64 =
    // 248. A long hint on a narrow card could push this below zero, hence the clamp.
    const double textWidth = std::max(0.0, content.right() - pillWidth - spacing - textLeft);
    const QRectF textColumn = order.column(textLeft, textWidth);
    const QFontMetrics primaryMetrics(primaryFont());
    const QFontMetrics secondaryMetrics(secondaryFont());
    const double block = primaryMetrics.height() + 2 + secondaryMetrics.height();
    const double top = content.center().y() - block / 2;
    // The side is chosen here from the card's direction. AlignAbsolute stops Qt from swapping left
    // and right again for right-to-left text.
    const Qt::Alignment leading = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    painter.setFont(primaryFont());
    painter.setPen(QuietAppearance::primary(palette));
    painter.drawText(QRectF(textColumn.left(), top, textWidth, primaryMetrics.height()), leading,
                     primaryMetrics.elidedText(description_.primary, Qt::ElideRight, static_cast<int>(textWidth)));
    painter.setFont(secondaryFont());
    painter.setPen(QuietAppearance::secondary(palette));
    // An explanation flagged as ours follows the card's direction instead of its own letters. It
    // is the last text drawn, so the painter's setting need not be restored.
    if (description_.secondaryIsOurs)
        painter.setLayoutDirection(layoutDirection());
    painter.drawText(QRectF(textColumn.left(), top + primaryMetrics.height() + 2, textWidth, secondaryMetrics.height()),
                     leading,
                     secondaryMetrics.elidedText(description_.secondary, Qt::ElideRight, static_cast<int>(textWidth)));
}

} // namespace qm
