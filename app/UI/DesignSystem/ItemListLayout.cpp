/*
 * Keeps the owned item list and hands geometry on to the subclass's arrange().
 */
#include "app/UI/DesignSystem/ItemListLayout.hpp"

namespace qm {

ItemListLayout::ItemListLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

ItemListLayout::~ItemListLayout()
{
    // takeAt() returns null once the list is empty, which ends the loop. Items taken out by a
    // caller are no longer deleted here.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ItemListLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* ItemListLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size())
        return nullptr;
    QLayoutItem* item = items_.takeAt(index);
    invalidate();
    return item;
}

void ItemListLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

} // namespace qm
