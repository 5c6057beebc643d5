/*
 * Keeps a dialog in step with its parent: it copies the parent's layout direction at construction
 * and on each change the event filter sees, and is placed anew whenever it goes from hidden to
 * shown.
 */
#include "app/App/SheetDialog.hpp"

#include "app/App/WindowPlacement.hpp"

#include <QEvent>

namespace qm {

SheetDialog::SheetDialog(QWidget* parent) : QDialog(parent)
{
    if (parent) {
        followParentDirection();
        // The settings window mirrors when the language changes; an open sheet with it.
        parent->installEventFilter(this);
    }
}

void SheetDialog::followParentDirection() { setLayoutDirection(parentWidget()->layoutDirection()); }

bool SheetDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::LayoutDirectionChange)
        followParentDirection();
    return QDialog::eventFilter(watched, event);
}

void SheetDialog::setVisible(bool visible)
{
    // Placed before the base class shows it, so it does not appear elsewhere first; a repeated
    // show leaves a visible sheet where it is.
    if (visible && !isVisible())
        WindowPlacement::placeSheet(*this);
    QDialog::setVisible(visible);
}

} // namespace qm
