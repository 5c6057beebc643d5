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

int FlowLayout::arrange(const QRect& rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const bool rightToLeft = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    const int row = rowHeight();
    int x = 0;
    int y = 0;
    bool rowStarted = false;
    for (QLayoutItem* item : items()) {
        const QSize size = item->sizeHint();
        if (rowStarted && x + size.width() > area.width()) {
            x = 0;
            y += row + verticalSpacing_;
        }
        if (apply) {
            const int left = rightToLeft ? area.right() + 1 - x - size.width() : area.left() + x;
            item->setGeometry(QRect(QPoint(left, area.top() + y + (row - size.height()) / 2), size));
        }
        x += size.width() + horizontalSpacing_;
        rowStarted = true;
    }
    const QMargins margins = contentsMargins();
    return (items().isEmpty() ? 0 : y + row) + margins.top() + margins.bottom();
}

} // namespace qm
