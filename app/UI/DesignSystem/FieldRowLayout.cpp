/*
 * Lays out a first item and those that follow it, on one line if the first gets its preferred
 * width there and on two otherwise. arrange does both the measuring and the placing: it returns
 * the height with margins, and moves the items only when apply is true. sizeHint describes the
 * one-line form, while minimumSize takes its width from the two-line form, so the row can shrink
 * far enough to break.
 */
#include "app/UI/DesignSystem/FieldRowLayout.hpp"

#include <QWidget>

#include <algorithm>

namespace qm {

FieldRowLayout::FieldRowLayout(int spacing, QWidget* parent) : ItemListLayout(parent), spacing_(spacing) { }


int FieldRowLayout::trailingWidth() const
{
    int width = 0;
    // With a spacing of 8, items of 30 and 40 after the first make 8 + 30 + 8 + 40 = 86; a lone
    // first item gives 0.
    for (qsizetype i = 1; i < items().size(); ++i)
        width += spacing_ + items()[i]->sizeHint().width();
    return width;
}

int FieldRowLayout::trailingHeight() const
{
    int height = 0;
    for (qsizetype i = 1; i < items().size(); ++i)
        height = std::max(height, items()[i]->sizeHint().height());
    return height;
}


QSize FieldRowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    if (items().isEmpty())
        return {margins.left() + margins.right(), margins.top() + margins.bottom()};
    const QSize first = items().first()->sizeHint();
    return {first.width() + trailingWidth() + margins.left() + margins.right(),
            std::max(first.height(), trailingHeight()) + margins.top() + margins.bottom()};
}

QSize FieldRowLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    if (items().isEmpty())
        return {margins.left() + margins.right(), margins.top() + margins.bottom()};
    // On two lines at the narrowest.
    const QSize first = items().first()->minimumSize();
    // On their own line the later items need no spacing before the first of them: 86 - 8 = 78. A
    // lone item has no spacing to take off.
    const int width = std::max(first.width(), trailingWidth() - (items().size() > 1 ? spacing_ : 0));
    return {width + margins.left() + margins.right(),
            std::max(first.height(), trailingHeight()) + margins.top() + margins.bottom()};
}


int FieldRowLayout::arrange(const QRect& rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    if (items().isEmpty())
        return margins.top() + margins.bottom();
    const QRect area = rect.marginsRemoved(margins);
    const bool rightToLeft = parentWidget() && parentWidget()->layoutDirection() == Qt::RightToLeft;
    // From the leading edge, in the reading direction.
    const auto place = [&](QLayoutItem* item, int x, int y, QSize size) {
        if (apply) {
            // QRect::right() is the last pixel inside, hence the + 1: in an area from 0 to 99, an
            // item 30 wide at x 0 gets left 70 and ends at the right edge.
            const int left = rightToLeft ? area.right() + 1 - x - size.width() : area.left() + x;
            item->setGeometry(QRect(QPoint(left, area.top() + y), size));
        }
    };
    QLayoutItem* field = items().first();
    const int trailing = trailingWidth();
    // An exact fit still counts: an area of 300 with 86 trailing keeps a field of up to 214 on the
    // line.
    const bool oneLine = area.width() - trailing >= field->sizeHint().width();
    // A field that wraps (a title) takes the lines the width it gets needs.
    const int fieldWidth = oneLine ? area.width() - trailing : area.width();
    const int fieldHeight = field->hasHeightForWidth() ? field->heightForWidth(fieldWidth) : field->sizeHint().height();
    const int buttonsHeight = trailingHeight();
    if (oneLine) {
        const int line = std::max(fieldHeight, buttonsHeight);
        place(field, 0, (line - fieldHeight) / 2, QSize(fieldWidth, fieldHeight));
        // Starts where the field ends. In the same example 214 + 8 + 30 + 8 + 40 = 300, so the
        // last item ends at the trailing edge.
        int x = area.width() - trailing;
        for (qsizetype i = 1; i < items().size(); ++i) {
            const QSize size = items()[i]->sizeHint();
            place(items()[i], x + spacing_, (line - size.height()) / 2, size);
            x += spacing_ + size.width();
        }
        return line + margins.top() + margins.bottom();
    }
    place(field, 0, 0, QSize(fieldWidth, fieldHeight));
    const int top = fieldHeight + spacing_;
    // Here the start is 300 - 78 = 222, which again brings the last item to the trailing edge.
    int x = area.width() - (trailing - spacing_);
    for (qsizetype i = 1; i < items().size(); ++i) {
        const QSize size = items()[i]->sizeHint();
        place(items()[i], x, top + (buttonsHeight - size.height()) / 2, size);
        x += size.width() + spacing_;
    }
    return top + buttonsHeight + margins.top() + margins.bottom();
}

} // namespace qm
