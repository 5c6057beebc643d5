/*
 * Paints one file row from the model's name, path, icon and symbol roles. Both sizeHint and paint
 * build on cardHeight: the row is the card plus cardGap, and paint leaves that gap bare below the
 * card. Positions are worked out left to right, and ReadingOrder places them for the row's
 * direction. The surface goes through a cache shared by the rows, while icon and text are drawn on
 * each paint.
 */
#include "app/Modules/Clipboard/ClipboardFileCardDelegate.hpp"

#include "app/Modules/Clipboard/ClipboardFilesModel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/ReadingOrder.hpp"
#include "app/UI/DesignSystem/WholeText.hpp"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace qm {

namespace {

constexpr int cardInset = 8;
constexpr int cardSpacing = 10;
constexpr int cardIconEdge = 24;
constexpr int cardLineGap = 2;
constexpr double cardCornerRadius = 8;

const QFont& cardNameFont() { return QuietAppearance::paintingFont(12.5, QFont::Medium); }

const QFont& cardPathFont() { return QuietAppearance::paintingFont(10.5); }

} // namespace

int ClipboardFileCardDelegate::cardHeight()
{
    const int lines = QFontMetrics(cardNameFont()).height() + cardLineGap + QFontMetrics(cardPathFont()).height();
    // The taller of text and icon decides. With line heights of 15 and 13 the text needs 15 + 2 +
    // 13 = 30, more than the icon's 24, so the card is 30 + 16 = 46 high.
    return std::max(lines, cardIconEdge) + 2 * cardInset;
}

QSize ClipboardFileCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), cardHeight() + cardGap};
}

void ClipboardFileCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    const QPalette palette = QuietAppearance::appearancePalette(option.widget);
    const QRect cardRect(option.rect.topLeft(), QSize(option.rect.width(), cardHeight()));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setLayoutDirection(Qt::LayoutDirectionAuto);
    const QColor fill = QuietPalette::cardSurface(palette);
    const QColor border = QuietPalette::hairlineBorder(palette);
    // The callback draws from (0, 0), not from the row's position, so that one picture fits every
    // row. The two colours are the key, so anything else that changes the look would have to join
    // them.
    surface_.draw(*painter, cardRect.topLeft(), cardRect.size(), {fill, border}, [&](QPainter& card) {
        QPainterPath shape;
        // The stroke is 1 wide and centred on its path; half a unit inwards keeps its outer edge
        // within the picture.
        shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(cardRect.size())).adjusted(0.5, 0.5, -0.5, -0.5),
                             cardCornerRadius, cardCornerRadius);
        card.fillPath(shape, fill);
        card.strokePath(shape, QPen(border, 1.0));
    });

    const QRectF content = QRectF(cardRect).adjusted(cardInset, cardInset, -cardInset, -cardInset);
    const ReadingOrder order(content, option.direction);
    const QRectF iconBox =
        order.box(content.left(), cardIconEdge, content.center().y() - cardIconEdge / 2.0, cardIconEdge);
    const auto icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (icon.isNull()) {
        // A file that is gone, or a desktop without icons: the kind's symbol.
        QuietSymbol::paint(*painter, iconBox, index.data(ClipboardFilesModel::SymbolRole).toString(), 18,
                           QuietAppearance::secondary(palette));
    } else {
        icon.paint(painter, iconBox.toAlignedRect());
    }

    const double textLeft = content.left() + cardIconEdge + cardSpacing;
    // In a 300-wide row at x = 0 the text runs from 8 + 24 + 10 = 42 to 292, so it is 250 wide. A
    // row narrower than 50 gets zero, not a negative width.
    const double textWidth = std::max(0.0, content.right() - textLeft);
    const int nameHeight = QFontMetrics(cardNameFont()).height();
    const int pathHeight = QFontMetrics(cardPathFont()).height();
    const double textTop = content.center().y() - (nameHeight + cardLineGap + pathHeight) / 2.0;
    // AlignAbsolute keeps Qt from swapping left and right by text direction, so the side follows
    // the row and not the script of the file's name.
    const Qt::Alignment align =
        (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    painter->setPen(QuietAppearance::primary(palette));
    WholeText{index.data(Qt::DisplayRole).toString(), cardNameFont(),
              order.box(textLeft, textWidth, textTop, nameHeight)}
        .drawElided(*painter, align);
    painter->setPen(QuietAppearance::secondary(palette));
    WholeText{index.data(ClipboardFilesModel::PathRole).toString(), cardPathFont(),
              order.box(textLeft, textWidth, textTop + nameHeight + cardLineGap, pathHeight)}
        .drawElided(*painter, align);
    painter->restore();
}

} // namespace qm
