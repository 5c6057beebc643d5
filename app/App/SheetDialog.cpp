#include "app/App/SheetDialog.hpp"

#include "app/App/WindowPlacement.hpp"

namespace qm {

void SheetDialog::setVisible(bool visible)
{
    if (visible && !isVisible())
        WindowPlacement::placeSheet(*this);
    QDialog::setVisible(visible);
}

} // namespace qm
