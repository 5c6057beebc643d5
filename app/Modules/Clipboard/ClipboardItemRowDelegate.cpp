/*
 * Lays out and paints one history row from the model, the image loader and the view's style
 * option. paint() works from the back to the front: the selected or hovered shape, the icon, the
 * two lines of text, then the pin. The same geometry helpers serve painting, the pin's box and the
 * list of texts meant to fit, so a change to a margin reaches them together. The rectangle a view
 * hands over includes the gap below the row, and the gap has to come off before anything is
 * measured. Positions are worked out from left to right and mirrored for right-to-left layouts.
 */
#include "app/Modules/Clipboard/ClipboardItemRowDelegate.hpp"

#include "app/Modules/Clipboard/ClipboardHistoryModel.hpp"
#include "app/Modules/Clipboard/ClipboardImageLoader.hpp"
#include "app/Modules/Clipboard/ClipboardItemRow.hpp"
#include "app/Modules/Clipboard/HexColor.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/QuietSymbol.hpp"
#include "app/UI/DesignSystem/ReadingOrder.hpp"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <cmath>

namespace qm {

namespace {

constexpr int horizontalPadding = 10;
constexpr int verticalPadding = 7;
constexpr int spacing = 10;
constexpr int iconEdge = 20;
constexpr double cornerRadius = 8;
constexpr double pinSize = 10.5;

const QFont& titleFont() { return QuietAppearance::paintingFont(12.5, QFont::Medium); }

const QFont& subtitleFont() { return QuietAppearance::paintingFont(10.5); }

// The pin's box is 4 pixels larger than its symbol; the room kept free of text in rowTexts() is
// counted from this same edge.
int pinEdge() { return QuietSymbol::pixelSize(pinSize) + 4; }

// Expects the row without its gap; otherwise the vertical centre, which the icon and the texts
// hang on, would sit too low.
QRectF contentOf(const QRect& rowRect)
{
    return QRectF(rowRect).adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
}

} // namespace

ClipboardItemRowDelegate::ClipboardItemRowDelegate(const ClipboardHistoryModel& model, ClipboardImageLoader& images,
                                                   QObject* parent)
    : QStyledItemDelegate(parent), model_(model), images_(images)
{ }

int ClipboardItemRowDelegate::rowHeight()
{
    // The 2 is the space between the lines, repeated in rowTexts(). With line heights of 17 and 14
    // the text takes 33, more than the icon's 20, and the row is 33 + 14 = 47 high.
    const int text = QFontMetrics(titleFont()).height() + 2 + QFontMetrics(subtitleFont()).height();
    return std::max(text, iconEdge) + 2 * verticalPadding;
}

QSize ClipboardItemRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight() + rowGap};
}

QRect ClipboardItemRowDelegate::pinButtonRect(const QRect& rowRect, Qt::LayoutDirection direction)
{
    const int edge = pinEdge();
    // Centred by rowHeight() and not by the rectangle's own height, so only the top, left and
    // right of `rowRect` matter.
    const int top = rowRect.top() + (rowHeight() - edge) / 2;
    // The box reaches 2 pixels into the padding. For a row from x = 0 to 299 and an edge of 18, it
    // starts at 299 - 10 - 18 + 2 = 273, or at 8 from right to left.
    const int left = direction == Qt::RightToLeft ? rowRect.left() + horizontalPadding - 2
                                                  : rowRect.right() - horizontalPadding - edge + 2;
    return {left, top, edge, edge};
}

void ClipboardItemRowDelegate::paintIcon(QPainter& painter, const QRectF& box, int row, const QPalette& palette,
                                         qreal dpr) const
{
    const ClipboardItem& item = model_.item(row);
    switch (item.kind) {
    case ClipboardItemKind::text:
        QuietSymbol::paint(painter, box, QStringLiteral("doc.text"), 13, QuietAppearance::secondary(palette));
        return;
    case ClipboardItemKind::files:
        QuietSymbol::paint(painter, box, QStringLiteral("folder"), 13, QuietPalette::slateBlue(palette));
        return;
    case ClipboardItemKind::color: {
        QPainterPath swatch;
        // The half-pixel inset puts the 1-wide border on whole pixels instead of smearing it over
        // two.
        swatch.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        // A missing or unreadable hex shows as a grey swatch.
        const auto colour = qColorFromHex(item.colorHex.value_or(QString()));
        painter.fillPath(swatch, colour.value_or(QColor(Qt::gray)));
        painter.strokePath(swatch, QPen(QuietPalette::hairlineBorder(palette), 1.0));
        return;
    }
    case ClipboardItemKind::image: {
        // The loader works in device pixels: a 20-wide box at a ratio of 1.5 asks for 30. Rounding
        // up keeps the thumbnail from being a fraction of a pixel short. The size is part of the
        // loader's cache key, so a change of ratio loads the picture again.
        const QSize pixels(static_cast<int>(std::ceil(box.width() * dpr)),
                           static_cast<int>(std::ceil(box.height() * dpr)));
        const auto thumbnail =
            item.imagePath ? images_.image(*item.imagePath, pixels, ClipboardImageLoader::Scaling::fill) : std::nullopt;
        // Reached while the picture is still loading, when its file has failed and when the entry
        // has no path; the symbol stands in for all three.
        if (!thumbnail) {
            QuietSymbol::paint(painter, box, QStringLiteral("photo"), 13, QuietAppearance::secondary(palette));
            return;
        }
        QPainterPath clip;
        clip.addRoundedRect(box, 4, 4);
        // Without the save and restore the clip would stay on the painter and cut off the texts
        // and the pin drawn after the icon.
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(box, *thumbnail);
        painter.restore();
        return;
    }
    }
}

void ClipboardItemRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    if (index.row() >= model_.rowCount())
        return;
    const ClipboardItem& item = model_.item(index.row());
    const QPalette palette = QuietAppearance::appearancePalette(option.widget);
    const bool selected = selectedID_ == item.id;
    const bool hovered = option.state.testFlag(QStyle::State_MouseOver);
    const bool rtl = option.direction == Qt::RightToLeft;
    const qreal dpr = option.widget ? option.widget->devicePixelRatioF() : 1.0;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setLayoutDirection(Qt::LayoutDirectionAuto);
    const QRect rowRect = option.rect.adjusted(0, 0, 0, -rowGap);
    const QRectF row(rowRect);
    const QColor accent = QuietPalette::accent(palette);
    // The shapes are drawn from (0, 0) and placed by the row's top left, so a cached shape does
    // not depend on where its row lies.
    const QRectF area(QPointF(0, 0), row.size());
    if (selected) {
        selectedShape_.draw(*painter, rowRect.topLeft(), rowRect.size(), accent, [&](QPainter& shape) {
            QPainterPath fill;
            fill.addRoundedRect(area, cornerRadius, cornerRadius);
            shape.fillPath(fill, QuietAppearance::withOpacity(accent, 0.14));
            QPainterPath edge;
            edge.addRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
            shape.strokePath(edge, QPen(QuietAppearance::withOpacity(accent, 0.3), 1.0));
        });
    } else if (hovered) {
        const QColor fill = QuietPalette::hoverFill(palette);
        hoveredShape_.draw(*painter, rowRect.topLeft(), rowRect.size(), fill, [&](QPainter& shape) {
            QPainterPath path;
            path.addRoundedRect(area, cornerRadius, cornerRadius);
            shape.fillPath(path, fill);
        });
    }

    const QRectF content = contentOf(rowRect);
    const double iconTop = content.center().y() - iconEdge / 2.0;
    paintIcon(*painter, ReadingOrder(content, option.direction).box(content.left(), iconEdge, iconTop, iconEdge),
              index.row(), palette, dpr);

    // Decided once and handed to rowTexts(), so that the room left beside the text matches the pin
    // drawn below.
    const bool showsPin = item.isPinned || hovered;
    const RowTexts texts = rowTexts(option, index, showsPin);
    // Left and right are already chosen for the direction here; AlignAbsolute stops Qt from
    // swapping them a second time.
    const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    painter->setPen(QuietAppearance::primary(palette));
    texts.title.drawElided(*painter, align);
    painter->setPen(QuietAppearance::secondary(palette));
    texts.subtitle.drawElided(*painter, align);

    if (showsPin) {
        const QRect pin = pinButtonRect(rowRect, option.direction);
        QuietSymbol::paint(*painter, pin, item.isPinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"), pinSize,
                           item.isPinned ? accent : QuietAppearance::secondary(palette));
    }
    painter->restore();
}

ClipboardItemRowDelegate::RowTexts ClipboardItemRowDelegate::rowTexts(const QStyleOptionViewItem& option,
                                                                      const QModelIndex& index, bool showsPin) const
{
    const QRectF content = contentOf(option.rect.adjusted(0, 0, 0, -rowGap));
    const ReadingOrder order(content, option.direction);
    // In a row 300 wide the content runs from 10 to 290 and the text starts at 10 + 20 + 10 = 40.
    // It is 250 wide without the pin; a pin edge of 18 takes 22 of that and leaves 228. In a very
    // narrow row the width stops at 0 instead of turning negative.
    const double textLeft = content.left() + iconEdge + spacing;
    const double textRight = content.right() - (showsPin ? pinEdge() + 4 : 0);
    const double textWidth = std::max(0.0, textRight - textLeft);
    const int titleHeight = QFontMetrics(titleFont()).height();
    const int subtitleHeight = QFontMetrics(subtitleFont()).height();
    const double textTop = content.center().y() - (titleHeight + 2 + subtitleHeight) / 2.0;
    return {{index.data(Qt::DisplayRole).toString(), titleFont(), order.box(textLeft, textWidth, textTop, titleHeight)},
            {model_.subtitle(index.row()), subtitleFont(),
             order.box(textLeft, textWidth, textTop + titleHeight + 2, subtitleHeight)}};
}

QList<WholeText> ClipboardItemRowDelegate::wholeTexts(const QStyleOptionViewItem& option,
                                                      const QModelIndex& index) const
{
    if (index.row() >= model_.rowCount())
        return {};
    const ClipboardItem& item = model_.item(index.row());
    // Hovering is left out: the room is measured for the row at rest, where only a pinned entry
    // shows its pin.
    const RowTexts texts = rowTexts(option, index, item.isPinned);
    QList<WholeText> ours{texts.subtitle};
    // A title made of the entry's own content may be elided, so it is not listed as a text that
    // has to fit.
    if (ClipboardItemRow::hasOwnTitle(item))
        ours << texts.title;
    return ours;
}

} // namespace qm
