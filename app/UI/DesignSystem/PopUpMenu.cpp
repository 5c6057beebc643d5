/*
 * Works out the corner where a menu opens, 4 pixels below its anchor.
 */
#include "app/UI/DesignSystem/PopUpMenu.hpp"

#include <QMenu>
#include <QWidget>

namespace qm::PopUpMenu {

void popUpBelow(QMenu& menu, QWidget& anchor)
{
    menu.setLayoutDirection(anchor.layoutDirection());
    menu.setMinimumWidth(anchor.width());
    const bool rtl = anchor.layoutDirection() == Qt::RightToLeft;
    const QRect box = anchor.rect();
    // Right to left, a 150-wide menu under a 100-wide anchor starts at 99 - 149 = -50.
    const QPoint corner =
        rtl ? box.bottomRight() - QPoint(menu.sizeHint().width() - 1, -4) : box.bottomLeft() + QPoint(0, 4);
    menu.popup(anchor.mapToGlobal(corner));
}

} // namespace qm::PopUpMenu
