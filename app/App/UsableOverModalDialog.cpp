#include "app/App/UsableOverModalDialog.hpp"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace qm {

void makeUsableOverModalDialog(QWidget& window)
{
    QWindow* modal = QGuiApplication::modalWindow();
    if (!modal && !window.windowHandle()) {
        return;
    }
    window.winId();
    QWindow* handle = window.windowHandle();
    QWindow* owner = handle->transientParent();
    if (modal && modal != handle && owner != modal) {
        handle->setTransientParent(modal);
    } else if (!modal && owner && owner->modality() != Qt::NonModal) {
        // The dialog it was brought up over is closed (and kept for another time).
        handle->setTransientParent(nullptr);
    }
}

} // namespace qm
