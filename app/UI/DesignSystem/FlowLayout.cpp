/*
 * Works out where wrapped items go. Sizes are summed from the items' hints; arrange() then feeds
 * each item in list order to a Placer, whose running x and y decide the row breaks. The same pass
 * serves measuring and placing, so the height reported for a width matches the rows that are laid
 * out.
 */
#include "app/UI/DesignSystem/FlowLayout.hpp"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace qm {

FlowLayout::FlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent)
    : ItemListLayout(parent), horizontalSpacing_(horizontalSpacing), verticalSpacing_(verticalSpacing)
{ }

QSize FlowLayout::sizeHint() const
{
    // One row when there is room for it.
    int width = 0;
    for (const QLayoutItem* item : items())
        width += item->sizeHint().width();
    width += horizontalSpacing_ * std::max<int>(0, static_cast<int>(items().size()) - 1);
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), rowHeight() + margins.top() + margins.bottom()};
}

QSize FlowLayout::minimumSize() const
{
    // The widest and the tallest minimum among the items, not their sum: a narrow layout can still
    // put each item on its own row.
    QSize size;
    for (const QLayoutItem* item : items())
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int FlowLayout::rowHeight() const
{
    int height = 0;
    for (const QLayoutItem* item : items())
        height = std::max(height, item->sizeHint().height());
    return height;
}

QRect FlowLayout::Placer::place(QSize size)
{
    // With width 100 and spacing 8, items 40, 40 and 30 wide start at 0, 48 and, as 96 + 30 passes
    // 100, at 0 of the next row. placed_ keeps an oversized first item from leaving an empty row
    // above it.
    if (placed_ && x_ + size.width() > width_) {
        x_ = 0;
        y_ += rowHeight_ + verticalSpacing_;
    }
    // Mirrored within the width: a first item 40 wide in 100 starts at 60.
    const int left = rightToLeft_ ? width_ - x_ - size.width() : x_;
    const QRect box(QPoint(left, y_ + (rowHeight_ - size.height()) / 2), size);
    x_ += size.width() + horizontalSpacing_;
    placed_ = true;
    return box;
}

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const bool rightToLeft = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    Placer placer(area.width(), rowHeight(), horizontalSpacing_, verticalSpacing_, rightToLeft);
    for (QLayoutItem* item : items()) {
        const QRect box = placer.place(item->sizeHint());
        // Boxes are relative to the area inside the margins, hence the shift.
        if (apply)
            item->setGeometry(box.translated(area.topLeft()));
    }
    const QMargins margins = contentsMargins();
    return placer.height() + margins.top() + margins.bottom();
}

} // namespace qm
