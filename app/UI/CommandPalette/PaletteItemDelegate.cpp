/*
 * Measures, lays out and paints the palette's rows. sizeHint() needs only to know whether a row
 * has a subtitle, and gets one of two heights from rowHeight(). paint() fetches the item, has
 * layout() place its parts and draws them from back to front. wholeTexts() goes through the same
 * layout(), so the boxes it reports are those painted. The vertical padding and the gap serve both
 * the measuring and the placing and must stay in step.
 */
#include "app/UI/CommandPalette/PaletteItemDelegate.hpp"

#include "app/UI/CommandPalette/CommandPaletteModel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/ReadingOrder.hpp"
#include "core/Engines/ShortcutText.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <array>

namespace qm {

namespace {

constexpr int rowHorizontalPadding = 10;
constexpr int rowVerticalPadding = 8;
constexpr int rowSymbolColumn = 24;
constexpr int rowSpacing = 12;
constexpr double cornerRadius = 9;

const QFont& titleFont() { return QuietAppearance::paintingFont(13.5, QFont::Medium); }

const QFont& subtitleFont() { return QuietAppearance::paintingFont(11); }

const QFont& badgeFont() { return QuietAppearance::paintingFont(11, QFont::Medium); }

// A text that is set but empty counts as absent, so it takes no room in the row.
bool present(const std::optional<QString>& text) { return text.has_value() && !text->isEmpty(); }

} // namespace

PaletteItemDelegate::PaletteItemDelegate(const CommandPaletteModel& model, QObject* parent)
    : QStyledItemDelegate(parent), model_(model)
{ }

int PaletteItemDelegate::rowHeight(bool hasSubtitle)
{
    // Asked for every row the list holds, tens of thousands at each key: worked out once.
    static const std::array<int, 2> heights = [] {
        const int title = QFontMetrics(titleFont()).height();
        const int subtitle = QFontMetrics(subtitleFont()).height();
        const int symbol = QuietSymbol::pixelSize(14);
        // The taller of text and symbol sets the height. With a title of 18, a subtitle of 14 and
        // a smaller symbol, the two heights are 18 + 16 = 34 and 18 + 2 + 14 + 16 = 50; the 2
        // between the texts is the one layout() leaves.
        return std::array<int, 2>{std::max(title, symbol) + 2 * rowVerticalPadding,
                                  std::max(title + 2 + subtitle, symbol) + 2 * rowVerticalPadding};
    }();
    return heights[hasSubtitle ? 1 : 0];
}

QSize PaletteItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Known without making the row: the list lays out every row it holds.
    const bool hasSubtitle = index.row() < model_.count() && model_.hasSubtitle(index.row());
    // The gap is part of the item's height here and is cut off again by layout(), so the fill ends
    // above it.
    return {option.rect.width(), rowHeight(hasSubtitle) + rowGap};
}

PaletteItemDelegate::RowLayout PaletteItemDelegate::layout(const QStyleOptionViewItem& option,
                                                           const CommandPaletteItem& item)
{
    RowLayout placed;
    placed.row = QRectF(option.rect).adjusted(0, 0, 0, -rowGap);
    const QRectF content =
        placed.row.adjusted(rowHorizontalPadding, rowVerticalPadding, -rowHorizontalPadding, -rowVerticalPadding);
    // The positions below are reckoned from the left; the row's direction reaches them only
    // through this object.
    const ReadingOrder order(content, option.direction);
    placed.symbol = order.column(content.left(), rowSymbolColumn);

    // The right end of what is left for the texts. In a row 600 wide from 0 the content runs from
    // 10 to 590; a badge text of 30 makes a badge of 44 at 546, and the texts get 46 to 538, 492
    // wide.
    double trailing = content.right();
    if (present(item.badge)) {
        const QFontMetrics metrics(badgeFont());
        // Shortcut badges read the Linux way; other badges (a category, "Pinned") as they are.
        placed.badgeText = ShortcutText::forDisplay(*item.badge);
        const double width = metrics.horizontalAdvance(placed.badgeText) + 14;
        const double height = metrics.height() + 6;
        placed.badge = order.box(trailing - width, width, content.center().y() - height / 2, height);
        trailing -= width + 8;
    }

    const double textLeft = content.left() + rowSymbolColumn + rowSpacing;
    const double textWidth = std::max(0.0, trailing - textLeft);
    const int titleHeight = QFontMetrics(titleFont()).height();
    placed.title = {item.title, titleFont(), order.column(textLeft, textWidth)};
    if (present(item.subtitle)) {
        const int subtitleHeight = QFontMetrics(subtitleFont()).height();
        // Title, gap and subtitle are centred as one block: with heights of 18 and 14 about a
        // centre of 25, the title starts at 8 and the subtitle at 28.
        const double top = content.center().y() - (titleHeight + 2 + subtitleHeight) / 2.0;
        placed.title.box = order.box(textLeft, textWidth, top, titleHeight);
        placed.subtitle = WholeText{*item.subtitle, subtitleFont(),
                                    order.box(textLeft, textWidth, top + titleHeight + 2, subtitleHeight)};
    }
    return placed;
}

void PaletteItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.row() >= model_.count())
        return;
    const CommandPaletteItem item = model_.item(index.row());
    const RowLayout placed = layout(option, item);
    const QPalette palette = QuietAppearance::appearancePalette(option.widget);
    // The highlight comes from the model, not from the selected state in the option.
    const bool selected = index.row() == model_.highlightedRow();
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);

    painter->save();
    // Each text takes the direction of its own letters (a shortcut stays "⌃⌥K" in Arabic).
    painter->setLayoutDirection(Qt::LayoutDirectionAuto);
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(placed.row, cornerRadius, cornerRadius);
    const QColor accent = QuietPalette::accent(palette);
    if (selected)
        painter->fillPath(shape, QuietAppearance::withOpacity(accent, 0.13));
    else if (hovered)
        painter->fillPath(shape, QuietPalette::hoverFill(palette));
    if (selected) {
        QPainterPath edge;
        // Inset by half the pen's width, so the 1 px line lies wholly inside the fill instead of
        // straddling its edge.
        edge.addRoundedRect(placed.row.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
        painter->strokePath(edge, QPen(QuietAppearance::withOpacity(accent, 0.28), 1.0));
    }

    QuietSymbol::paint(*painter, placed.symbol, item.sfSymbol, 14,
                       selected ? accent : QuietAppearance::secondary(palette), option.direction);

    if (placed.badge) {
        QPainterPath badge;
        badge.addRoundedRect(*placed.badge, 5, 5);
        painter->fillPath(badge, QuietAppearance::primaryAt(palette, 0.05));
        painter->setFont(badgeFont());
        painter->setPen(QuietAppearance::secondary(palette));
        painter->drawText(*placed.badge, Qt::AlignCenter | Qt::TextForceLeftToRight, placed.badgeText);
    }

    // Absolute, so the row's direction alone picks the side: an Arabic title in a left-to-right
    // row still sits at the left edge, whatever direction its letters set.
    const Qt::Alignment leading =
        (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    painter->setPen(QuietAppearance::primary(palette));
    placed.title.drawElided(*painter, leading);
    if (placed.subtitle) {
        painter->setPen(QuietAppearance::secondary(palette));
        placed.subtitle->drawElided(*painter, leading);
    }
    painter->restore();
}

// Lists only the program's own texts; those marked as the user's may be elided. The badge is not
// reported.
QList<WholeText> PaletteItemDelegate::wholeTexts(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.row() >= model_.count())
        return {};
    const CommandPaletteItem item = model_.item(index.row());
    const RowLayout placed = layout(option, item);
    QList<WholeText> ours;
    if (!item.userTitle)
        ours << placed.title;
    if (placed.subtitle && !item.userSubtitle)
        ours << *placed.subtitle;
    return ours;
}

} // namespace qm
