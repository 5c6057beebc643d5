/*
 * Paints the picker's rows straight from the snippet list, without a widget for each row.
 * sizeHint() reserves the height, layout() places the key cap and the two lines of text inside it,
 * and paint() draws them at those places. Height and placement are worked out from the same fonts
 * and paddings, so a change to one of these constants reaches both. The row's content comes from
 * rows_, while the highlight comes from model_.
 */
#include "app/Modules/Snippets/SnippetPickerRowDelegate.hpp"

#include "app/Modules/Snippets/SnippetPickerRows.hpp"
#include "app/Modules/Snippets/TriggerKeyCap.hpp"
#include "app/UI/DesignSystem/PaintedRowsModel.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/ReadingOrder.hpp"

#include <QPainter>
#include <QPainterPath>

namespace qm {

namespace {

constexpr int pickerRowHorizontalPadding = 10;
constexpr int pickerRowVerticalPadding = 8;
constexpr int pickerRowSpacing = 12;
constexpr int pickerRowLineSpacing = 2;
constexpr double pickerRowCornerRadius = 8;
const QMargins pickerKeyCapPadding(8, 3, 8, 3);

const QFont& pickerTitleFont() { return QuietAppearance::paintingFont(13, QFont::Medium); }

const QFont& pickerPreviewFont() { return QuietAppearance::paintingFont(11); }

const QFont& pickerKeyCapFont()
{
    static const QFont font = TriggerKeyCap::capFont(QFont::Medium);
    return font;
}

} // namespace

SnippetPickerRowDelegate::SnippetPickerRowDelegate(const SnippetPickerRows& rows, const PaintedRowsModel& model,
                                                   Preview preview, QObject* parent)
    : QStyledItemDelegate(parent), rows_(rows), model_(model), preview_(std::move(preview))
{ }

int SnippetPickerRowDelegate::rowHeight()
{
    // The taller of the two text lines and the key cap decides. With line heights of 16 and 14 and
    // a cap font of 15, the texts need 16 + 2 + 14 = 32 and the cap 15 + 6 = 21, so the row is 32
    // + 16 = 48 high.
    const int texts = QFontMetrics(pickerTitleFont()).height() + pickerRowLineSpacing + QFontMetrics(pickerPreviewFont()).height();
    const int keyCap = QFontMetrics(pickerKeyCapFont()).height() + pickerKeyCapPadding.top() + pickerKeyCapPadding.bottom();
    return std::max(texts, keyCap) + 2 * pickerRowVerticalPadding;
}

QSize SnippetPickerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return {option.rect.width(), rowHeight() + rowGap};
}

SnippetPickerRowDelegate::RowLayout SnippetPickerRowDelegate::layout(const QStyleOptionViewItem& option,
                                                                     const TextSnippet& snippet) const
{
    RowLayout placed;
    // The view's rectangle includes the gap that sizeHint() added, so it is taken off again to
    // keep the highlight from filling it.
    placed.row = QRectF(option.rect).adjusted(0, 0, 0, -rowGap);
    const QRectF content =
        placed.row.adjusted(pickerRowHorizontalPadding, pickerRowVerticalPadding, -pickerRowHorizontalPadding, -pickerRowVerticalPadding);
    const ReadingOrder order(content, option.direction);
    const double middle = content.center().y();

    // A trigger of many letters keeps half the row for the title and the preview.
    const QSizeF cap = TriggerKeyCap::capSize(snippet.trigger, pickerKeyCapFont(), pickerKeyCapPadding);
    // In a content width of 500, a cap that wants 300 gets 250.
    const double capWidth = std::min(cap.width(), content.width() / 2);
    placed.keyCap = order.box(content.right() - capWidth, capWidth, middle - cap.height() / 2, cap.height());

    // In a very narrow row the cap and the spacing can exceed the width, and the texts then get a
    // width of 0 instead of a negative one.
    const double textWidth = std::max(0.0, content.width() - capWidth - pickerRowSpacing);
    const int titleHeight = QFontMetrics(pickerTitleFont()).height();
    const int previewHeight = QFontMetrics(pickerPreviewFont()).height();
    const double top = middle - (titleHeight + pickerRowLineSpacing + previewHeight) / 2.0;
    placed.title = {snippet.title, pickerTitleFont(), order.box(content.left(), textWidth, top, titleHeight)};
    placed.preview = {preview_(snippet), pickerPreviewFont(),
                      order.box(content.left(), textWidth, top + titleHeight + pickerRowLineSpacing, previewHeight)};
    return placed;
}

void SnippetPickerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    // The index comes from the view, but the snippet is looked up in rows_, so a row beyond its
    // end is left undrawn.
    if (index.row() >= rows_.size())
        return;
    const TextSnippet& snippet = rows_.at(index.row());
    const RowLayout placed = layout(option, snippet);
    const QPalette palette = QuietAppearance::appearancePalette(option.widget);

    // The view's painter is used for other rows too, so direction, hint and pen are restored at
    // the end.
    painter->save();
    // Each text takes the direction of its own letters.
    painter->setLayoutDirection(Qt::LayoutDirectionAuto);
    painter->setRenderHint(QPainter::Antialiasing);
    if (index.row() == model_.highlightedRow()) {
        QPainterPath shape;
        shape.addRoundedRect(placed.row, pickerRowCornerRadius, pickerRowCornerRadius);
        painter->fillPath(shape, QuietAppearance::withOpacity(QuietPalette::accent(palette), 0.14));
    }
    // AlignAbsolute keeps Qt from swapping left and right by the text's own direction, so a Hebrew
    // title in a left-to-right row still starts at the left edge.
    const Qt::Alignment leading =
        (option.direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    painter->setPen(QuietAppearance::primary(palette));
    placed.title.drawElided(*painter, leading);
    painter->setPen(QuietAppearance::secondary(palette));
    placed.preview.drawElided(*painter, leading);
    TriggerKeyCap::paint(*painter, placed.keyCap, snippet.trigger, pickerKeyCapFont(), pickerKeyCapPadding, palette);
    painter->restore();
}

} // namespace qm
