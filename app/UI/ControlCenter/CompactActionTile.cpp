#include "app/UI/ControlCenter/CompactActionTile.hpp"

#include "app/UI/ControlCenter/TilePainting.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/SpringValue.hpp"

#include <QPainter>

namespace qm {

namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 8;
constexpr int symbolFrame = 18;
constexpr int spacing = 8;
constexpr int minimumGap = 4;

QFont titleFont() { return QuietAppearance::font(11.5, QFont::Medium); }
QFont subtitleFont() { return QuietAppearance::font(10); }

} // namespace

CompactActionTile::CompactActionTile(const ControlTileModel& tile, QWidget* parent)
    : QAbstractButton(parent), tile_(tile), hover_(new SpringValue(this, 0.0))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(tile.title);
}

void CompactActionTile::setTile(const ControlTileModel& tile)
{
    if (tile == tile_)
        return;
    tile_ = tile;
    setAccessibleName(tile.title);
    update();
}

QSize CompactActionTile::sizeHint() const
{
    const int height = std::max(QFontMetrics(titleFont()).height(), QFontMetrics(subtitleFont()).height());
    return {150, height + 2 * verticalPadding};
}

QSize CompactActionTile::minimumSizeHint() const { return {80, sizeHint().height()}; }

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
        painter, body, 9,
        QuietAppearance::mix(QuietPalette::tileSurface(palette), QuietPalette::hoverFill(palette), hover_->value()),
        QuietPalette::hairlineBorder(palette));

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF content = body.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    auto place = [&](double left, double width) {
        return rtl ? QRectF(content.right() - (left - content.left()) - width, content.top(), width, content.height())
                   : QRectF(left, content.top(), width, content.height());
    };
    QuietSymbol::paint(painter, place(content.left(), symbolFrame), tile_.sfSymbol, 12.5, QuietPalette::accent(palette),
                       layoutDirection());

    const QFontMetrics subtitleMetrics(subtitleFont());
    const double subtitleWidth = subtitleMetrics.horizontalAdvance(tile_.subtitle) + 1;
    const Qt::Alignment leading = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    const Qt::Alignment trailing = (rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    painter.setFont(subtitleFont());
    painter.setPen(QuietAppearance::tertiary(palette));
    painter.drawText(place(content.right() - subtitleWidth, subtitleWidth), trailing, tile_.subtitle);

    const double titleLeft = content.left() + symbolFrame + spacing;
    const double titleWidth = std::max(0.0, content.right() - subtitleWidth - minimumGap - titleLeft);
    const QFontMetrics titleMetrics(titleFont());
    painter.setFont(titleFont());
    painter.setPen(QuietAppearance::primary(palette));
    painter.drawText(place(titleLeft, titleWidth), leading,
                     titleMetrics.elidedText(tile_.title, Qt::ElideRight, static_cast<int>(titleWidth)));
}

} // namespace qm
