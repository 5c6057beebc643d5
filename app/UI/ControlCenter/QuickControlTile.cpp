/*
 * Sizes and paints the larger button: a round icon at the leading edge with two lines of text
 * beside it. The content comes from the ControlTileModel given to the constructor or setTile; the
 * title's line breaks are stored in title_ and have to be renewed together with the model, because
 * the height and the text placement are both computed from them. The active flag decides the
 * colours, and the animated hover value shows only while the tile is inactive.
 */
#include "app/UI/ControlCenter/QuickControlTile.hpp"

#include "app/UI/ControlCenter/TilePainting.hpp"
#include "app/UI/DesignSystem/KeyboardFocusRing.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/SpringValue.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {

constexpr int padding = 10;
constexpr int iconSide = 30;
constexpr int controlSpacing = 10;

QFont controlTitleFont() { return QuietAppearance::font(12, QFont::DemiBold); }
QFont controlSubtitleFont() { return QuietAppearance::font(10.5); }

constexpr double controlTileCornerRadius = 11;

} // namespace

QuickControlTile::QuickControlTile(const ControlTileModel& tile, QWidget* parent)
    : QAbstractButton(parent), tile_(tile), title_(tile.title, controlTitleFont()), hover_(new SpringValue(this, 0.0))
{
    // Tiles in one row share its height, the tallest title's.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    // Asked for through a function and not passed as a fixed rect, so the outline matches the
    // tile's size at the time of the call.
    new KeyboardFocusRing(*this, [this] {
        return KeyboardFocusRing::Outline{QRectF(rect()), controlTileCornerRadius};
    });
    setAccessibleName(tile.title);
}

void QuickControlTile::setTile(const ControlTileModel& tile)
{
    if (tile == tile_)
        return;
    // A title in another language may take another number of lines.
    const bool titleChanged = tile.title != tile_.title;
    tile_ = tile;
    if (titleChanged)
        title_ = WrappedText(tile.title, controlTitleFont());
    setAccessibleName(tile.title);
    // A new subtitle or active state leaves the height as it is, so the parent's layout is
    // disturbed only for a new title.
    if (titleChanged)
        updateGeometry();
    update();
}

QSize QuickControlTile::sizeHint() const { return {150, heightForWidth(150)}; }

int QuickControlTile::heightForWidth(int width) const
{
    // At 150 wide this leaves 150 - 20 - 30 - 10 = 90 for the text. The lower bound of 1 keeps the
    // width positive in a very narrow tile.
    const double textWidth = std::max(1, width - 2 * padding - iconSide - controlSpacing);
    const int lines = TilePainting::titleLines(title_, textWidth);
    // The icon sets the least height: however short the text, the tile asks for at least 30 + 20 =
    // 50.
    return std::max(iconSide, TilePainting::textBlockHeight(lines, controlTitleFont(), controlSubtitleFont()))
        + 2 * padding;
}

QSize QuickControlTile::minimumSizeHint() const { return {80, sizeHint().height()}; }

void QuickControlTile::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    hover_->animateTo(1.0);
    QAbstractButton::enterEvent(event);
}

void QuickControlTile::leaveEvent(QEvent* event)
{
    hovered_ = false;
    hover_->animateTo(0.0);
    QAbstractButton::leaveEvent(event);
}

void QuickControlTile::paintEvent(QPaintEvent*)
{
    const QPalette palette = QuietAppearance::appearancePalette(this);
    const QColor accent = QuietPalette::accent(palette);
    QPainter painter(this);
    // Each text takes the direction of its own letters (a shortcut stays "⌃⌥K" in Arabic).
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF body = QRectF(rect());
    // The accent fill of an active tile does not take the hover value, so it looks the same under
    // the pointer.
    const QColor fill = tile_.isActive
        ? QuietAppearance::withOpacity(accent, 0.14)
        : QuietAppearance::mix(QuietPalette::tileSurface(palette), QuietPalette::hoverFill(palette), hover_->value());
    const QColor border =
        tile_.isActive ? QuietAppearance::withOpacity(accent, 0.35) : QuietPalette::hairlineBorder(palette);
    TilePainting::paintBody(painter, body, controlTileCornerRadius, fill, border);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF content = body.adjusted(padding, padding, -padding, -padding);
    // At 150 wide the icon starts at x = 10 left to right, and at 150 - 10 - 30 = 110 right to
    // left. It is centred vertically, so it stays in the middle when a taller neighbour stretches
    // the row.
    const QRectF icon(rtl ? content.right() - iconSide : content.left(), content.center().y() - iconSide / 2.0,
                      iconSide, iconSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile_.isActive ? accent : QuietAppearance::primaryAt(palette, 0.08));
    painter.drawEllipse(icon);
    QuietSymbol::paint(painter, icon, tile_.sfSymbol, 13,
                       tile_.isActive ? QColor(Qt::white) : QuietAppearance::primary(palette), layoutDirection());

    TilePainting::paintTwoLines(painter, texts(), title_, rtl, QuietAppearance::primary(palette),
                                QuietAppearance::secondary(palette));
}

TilePainting::TwoLines QuickControlTile::texts() const
{
    const QRectF content = QRectF(rect()).adjusted(padding, padding, -padding, -padding);
    const double textWidth = std::max(0.0, content.width() - iconSide - controlSpacing);
    // The text takes the side the icon leaves free: at 150 wide from 50 to 140 left to right, and
    // from 10 to 100 right to left. Both are the 90 that heightForWidth counts lines with.
    const double textLeft =
        layoutDirection() == Qt::RightToLeft ? content.left() : content.left() + iconSide + controlSpacing;
    return TilePainting::placeTwoLines(QRectF(textLeft, content.top(), textWidth, content.height()), title_,
                                       tile_.subtitle, controlSubtitleFont());
}

// Uses the same texts() as paintEvent, so what is reported lies where it was drawn for the current
// size and direction.
QList<WholeText> QuickControlTile::wholeTexts() const
{
    const TilePainting::TwoLines lines = texts();
    return {lines.title, lines.second};
}

} // namespace qm
