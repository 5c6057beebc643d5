/*
 * Lays out and paints a compact button from a ControlTileModel. setTile replaces the model and,
 * when the title changed, the stored line breaks; heightForWidth and texts both read those breaks,
 * so the height asked for and the text drawn agree. Hover runs apart from the model: entering and
 * leaving set a flag at once and animate a value between 0 and 1, which the painting blends into
 * the body's fill.
 */
#include "app/UI/ControlCenter/CompactActionTile.hpp"

#include "app/UI/ControlCenter/TilePainting.hpp"
#include "app/UI/DesignSystem/KeyboardFocusRing.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/ReadingOrder.hpp"
#include "app/UI/DesignSystem/SpringValue.hpp"

#include <QPainter>

namespace qm {

namespace {

// heightForWidth and texts both subtract these, so a change here moves the height and the text
// placement together.
constexpr int tileHorizontalPadding = 10;
constexpr int tileVerticalPadding = 8;
constexpr int symbolFrame = 18;
constexpr int tileSpacing = 8;

QFont tileTitleFont() { return QuietAppearance::font(11.5, QFont::Medium); }
QFont tileSubtitleFont() { return QuietAppearance::font(10); }

constexpr double compactTileCornerRadius = 9;

} // namespace

CompactActionTile::CompactActionTile(const ControlTileModel& tile, QWidget* parent)
    : QAbstractButton(parent), tile_(tile), title_(tile.title, tileTitleFont()), hover_(new SpringValue(this, 0.0))
{
    // Tiles in one row share its height, the tallest title's.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    // The outline is given as a function, so each call reads the current rect and follows a
    // resize.
    new KeyboardFocusRing(*this, [this] {
        return KeyboardFocusRing::Outline{QRectF(rect()), compactTileCornerRadius};
    });
    setAccessibleName(tile.title);
}

void CompactActionTile::setTile(const ControlTileModel& tile)
{
    // An equal model from a routine refresh costs neither a new layout nor a repaint.
    if (tile == tile_)
        return;
    // A title in another language may take another number of lines.
    const bool titleChanged = tile.title != tile_.title;
    tile_ = tile;
    if (titleChanged)
        title_ = WrappedText(tile.title, tileTitleFont());
    setAccessibleName(tile.title);
    // Only the title can change the height: the subtitle's text takes no part in heightForWidth,
    // so a new shortcut needs a repaint and no layout.
    if (titleChanged)
        updateGeometry();
    update();
}

// The title over the shortcut: a shortcut read the Linux way ("Shift+Super+2") leaves no
// room for the title beside it in a half-width tile.
QSize CompactActionTile::sizeHint() const { return {150, heightForWidth(150)}; }

QSize CompactActionTile::minimumSizeHint() const { return {80, sizeHint().height()}; }

int CompactActionTile::heightForWidth(int width) const
{
    // At 150 wide this leaves 150 - 20 - 18 - 8 = 104 for the text. Widths of 46 or less would
    // give zero or a negative number, so they count as 1.
    const double textWidth = std::max(1, width - 2 * tileHorizontalPadding - symbolFrame - tileSpacing);
    const int lines = TilePainting::titleLines(title_, textWidth);
    return TilePainting::textBlockHeight(lines, tileTitleFont(), tileSubtitleFont()) + 2 * tileVerticalPadding;
}

void CompactActionTile::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    hover_->animateTo(1.0);
    QAbstractButton::enterEvent(event);
}

void CompactActionTile::leaveEvent(QEvent* event)
{
    hovered_ = false;
    hover_->animateTo(0.0);
    QAbstractButton::leaveEvent(event);
}

void CompactActionTile::paintEvent(QPaintEvent*)
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    QPainter painter(this);
    // Each text takes the direction of its own letters (a shortcut stays "⌃⌥K" in Arabic).
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect());
    TilePainting::paintBody(
        painter, body, compactTileCornerRadius,
        QuietAppearance::mix(QuietPalette::tileSurface(palette), QuietPalette::hoverFill(palette), hover_->value()),
        QuietPalette::hairlineBorder(palette));

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF content =
        body.adjusted(tileHorizontalPadding, tileVerticalPadding, -tileHorizontalPadding, -tileVerticalPadding);
    const ReadingOrder order(content, layoutDirection());
    QuietSymbol::paint(painter, order.column(content.left(), symbolFrame), tile_.sfSymbol, 12.5,
                       QuietPalette::accent(palette), layoutDirection());

    TilePainting::paintTwoLines(painter, texts(), title_, rtl, QuietAppearance::primary(palette),
                                QuietAppearance::tertiary(palette));
}

TilePainting::TwoLines CompactActionTile::texts() const
{
    const QRectF content = QRectF(rect()).adjusted(tileHorizontalPadding, tileVerticalPadding, -tileHorizontalPadding,
                                                   -tileVerticalPadding);
    // Measured from the left in both directions; ReadingOrder is given the layout direction to
    // place the column. At 150 wide the text starts at 36 and ends at 140, the same 104 that
    // heightForWidth counts lines with.
    const double textLeft = content.left() + symbolFrame + tileSpacing;
    const double textWidth = std::max(0.0, content.right() - textLeft);
    const QRectF textColumn = ReadingOrder(content, layoutDirection()).column(textLeft, textWidth);
    return TilePainting::placeTwoLines(textColumn, title_, tile_.subtitle, tileSubtitleFont());
}

// Reports the placement that paintEvent draws, since both take it from texts().
QList<WholeText> CompactActionTile::wholeTexts() const
{
    const TilePainting::TwoLines lines = texts();
    return {lines.title, lines.second};
}

} // namespace qm
