/*
 * Paints the list's rows without a widget per row and answers where their parts are. Painting, hit
 * tests and whole texts all start from parts(), so a change there moves them together. The row
 * rectangle handed in is meant to be as high as sizeHint says, the card plus the gap under it,
 * while parts() takes the card's height from rowHeight(). The pressed button is stored here by
 * setPressed; selection and texts come from the model and hover from the style option.
 */
#include "app/Modules/FileShelf/ShelfItemRowDelegate.hpp"

#include "app/Modules/FileShelf/FileShelfItemsModel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/ReadingOrder.hpp"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace qm {

namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 7;
constexpr int spacing = 10;
constexpr int iconSide = 28;
constexpr int buttonSide = 22;
constexpr int lineGap = 2;
constexpr int textEndRoom = 4; // at least this stays free after the texts
constexpr double cornerRadius = 9;
constexpr double quickLookSymbolSize = 11.5;
constexpr double removeSymbolSize = 12.5;

const QFont& nameFont() { return QuietAppearance::paintingFont(12.5, QFont::Medium); }

const QFont& sizeFont() { return QuietAppearance::paintingFont(10.5); }

int textBlockHeight() { return QFontMetrics(nameFont()).height() + lineGap + QFontMetrics(sizeFont()).height(); }

// Used as indexes into cards_, which needs an entry for each of these values.
enum State { plain, hovered, selected };

} // namespace

// The tallest part plus the padding above and below: with text lines of 15 and 13 the block is 15
// + 2 + 13 = 30, more than the icon's 28 and the button's 22, so the row is 30 + 14 = 44.
int ShelfItemRowDelegate::rowHeight()
{
    return std::max({iconSide, buttonSide, textBlockHeight()}) + 2 * verticalPadding;
}

// Worked out from both ends inward, the text taking what is left. A row 300 wide from x = 0 has
// its inner part at 10 to 290, the cross at 268, the eye at 268 - 10 - 22 = 236 and the content's
// end at 226; the text starts at 10 + 28 + 10 = 48 and is 226 - 4 - 48 = 174 wide. These are
// left-to-right figures, which ReadingOrder places for the direction.
ShelfItemRowDelegate::Parts ShelfItemRowDelegate::parts(const QRect& rect, Qt::LayoutDirection direction)
{
    Parts placed;
    // Leaves out the gap that the rectangle has below the card, so a click in the gap hits
    // nothing.
    placed.row = QRectF(rect.topLeft(), QSizeF(rect.width(), rowHeight()));
    const QRectF inner =
        placed.row.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    const ReadingOrder order(inner, direction);
    const double middle = inner.center().y();
    const double removeLeft = inner.right() - buttonSide;
    const double quickLookLeft = removeLeft - spacing - buttonSide;
    placed.remove = order.box(removeLeft, buttonSide, middle - buttonSide / 2.0, buttonSide);
    placed.quickLook = order.box(quickLookLeft, buttonSide, middle - buttonSide / 2.0, buttonSide);
    const double contentRight = quickLookLeft - spacing;
    placed.icon = order.box(inner.left(), iconSide, middle - iconSide / 2.0, iconSide);
    const double textLeft = inner.left() + iconSide + spacing;
    // A row too narrow for its parts gets a text of width 0, not a negative one.
    const double textWidth = std::max(0.0, contentRight - textEndRoom - textLeft);
    placed.text = order.box(textLeft, textWidth, middle - textBlockHeight() / 2.0, textBlockHeight());
    return placed;
}

ShelfItemRowDelegate::Part ShelfItemRowDelegate::partAt(const QRect& rect, Qt::LayoutDirection direction, QPointF at)
{
    const Parts placed = parts(rect, direction);
    if (!placed.row.contains(at)) {
        return Part::none;
    }
    if (placed.quickLook.contains(at)) {
        return Part::quickLook;
    }
    if (placed.remove.contains(at)) {
        return Part::remove;
    }
    // All else on the card is content, the padding and the space between the two buttons included.
    return Part::content;
}

QString ShelfItemRowDelegate::shownName(const QString& name, double width)
{
    return QFontMetrics(nameFont()).elidedText(name, Qt::ElideMiddle, static_cast<int>(width));
}

// Just stores the state: the caller repaints the rows concerned, as ShelfItemList::setPressed
// does.
void ShelfItemRowDelegate::setPressed(int row, Part part)
{
    pressedRow_ = row;
    pressedPart_ = part;
}

QSize ShelfItemRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight() + rowGap};
}

void ShelfItemRowDelegate::paintCard(QPainter& painter, const QRectF& row, const QPalette& palette, int state) const
{
    const QColor accent = QuietPalette::accent(palette);
    const QColor fill = state == selected ? QuietAppearance::withOpacity(accent, 0.13)
        : state == hovered                ? QuietPalette::hoverFill(palette)
                                          : QuietPalette::cardSurface(palette);
    const QColor border =
        state == selected ? QuietAppearance::withOpacity(accent, 0.32) : QuietPalette::hairlineBorder(palette);
    const QSize size = row.size().toSize();
    // The drawing starts at 0, 0 and knows nothing of the row's place, which is passed apart, so
    // it fits a row anywhere in the list.
    cards_.at(static_cast<std::size_t>(state))
        .draw(painter, row.topLeft().toPoint(), size, {fill, border}, [&](QPainter& card) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), cornerRadius, cornerRadius);
            card.fillPath(shape, fill);
            QPainterPath edge;
            edge.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5,
                                cornerRadius - 0.5);
            card.strokePath(edge, QPen(border, 1.0));
        });
}

void ShelfItemRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString name = index.data(Qt::DisplayRole).toString();
    if (name.isEmpty()) {
        return; // a row past the store's end
    }
    const Parts placed = parts(option.rect, option.direction);
    const QPalette palette = QuietAppearance::appearancePalette(option.widget);
    const bool isSelected = index.data(FileShelfItemsModel::SelectedRole).toBool();
    // A selected row under the pointer keeps the selected look.
    const int state = isSelected ? selected : (option.state & QStyle::State_MouseOver) ? hovered : plain;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    paintCard(*painter, placed.row, palette, state);

    index.data(Qt::DecorationRole).value<QIcon>().paint(painter, placed.icon.toAlignedRect());

    const int nameHeight = QFontMetrics(nameFont()).height();
    const int sizeHeight = QFontMetrics(sizeFont()).height();
    const QRectF nameBox(placed.text.left(), placed.text.top(), placed.text.width(), nameHeight);
    const QRectF sizeBox(placed.text.left(), placed.text.top() + nameHeight + lineGap, placed.text.width(), sizeHeight);
    // AlignAbsolute holds the text on the side the interface reads from; without it, the automatic
    // direction set below would swap the side for a name written right to left.
    const Qt::Alignment leading =
        (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    // A file's name reads in its own direction.
    painter->setLayoutDirection(Qt::LayoutDirectionAuto);
    painter->setFont(nameFont());
    painter->setPen(QuietAppearance::primary(palette));
    painter->drawText(nameBox, leading, shownName(name, placed.text.width()));
    painter->setPen(QuietAppearance::secondary(palette));
    WholeText{index.data(FileShelfItemsModel::SizeRole).toString(), sizeFont(), sizeBox}.drawElided(*painter, leading);

    const auto shade = [&](Part part, QColor colour) {
        return pressedRow_ == index.row() && pressedPart_ == part ? QuietAppearance::withOpacity(colour, 0.6) : colour;
    };
    QuietSymbol::paint(*painter, placed.quickLook, QStringLiteral("eye"), quickLookSymbolSize,
                       shade(Part::quickLook, QuietAppearance::secondary(palette)), option.direction);
    QuietSymbol::paint(*painter, placed.remove, QStringLiteral("xmark.circle.fill"), removeSymbolSize,
                       shade(Part::remove, QuietAppearance::tertiary(palette)), option.direction);
    painter->restore();
}

QList<WholeText> ShelfItemRowDelegate::wholeTexts(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Parts placed = parts(option.rect, option.direction);
    const int nameHeight = QFontMetrics(nameFont()).height();
    // Must stay the same text, font and box as the size line in paint(), or what is reported here
    // no longer matches what is drawn.
    return {WholeText{index.data(FileShelfItemsModel::SizeRole).toString(), sizeFont(),
                      QRectF(placed.text.left(), placed.text.top() + nameHeight + lineGap, placed.text.width(),
                             QFontMetrics(sizeFont()).height())}};
}

} // namespace qm
