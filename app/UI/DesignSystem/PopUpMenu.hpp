#pragma once

class QMenu;
class QWidget;

namespace qm::PopUpMenu {

// Opens `menu` under `anchor` as a pop-up button's list: at least as wide as the button,
// aligned to its leading edge (the trailing one right to left), in its layout direction.
void popUpBelow(QMenu& menu, QWidget& anchor);

} // namespace qm::PopUpMenu
