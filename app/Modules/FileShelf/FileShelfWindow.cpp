/*
 * Nests the drop container in the glass and the tray in the container, and turns Escape and Space
 * into calls on the controller. Other keys go on to the base window.
 */
#include "app/Modules/FileShelf/FileShelfWindow.hpp"

#include "app/Modules/FileShelf/FileShelfDropContainerView.hpp"
#include "app/Modules/FileShelf/FileShelfPanelController.hpp"
#include "app/UI/DesignSystem/GlassBackground.hpp"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace qm {

FileShelfWindow::FileShelfWindow(FileShelfPanelController& controller, bool compositing)
    : ShelfFloatingWindow(compositing, cornerRadius)
    , controller_(&controller)
    , dropContainer_(new FileShelfDropContainerView(glass()))
{
    auto* glassLayout = new QVBoxLayout(glass());
    glassLayout->setContentsMargins(0, 0, 0, 0);
    glassLayout->addWidget(dropContainer_);
    // This layout must exist before setContent, which adds the tray to it.
    auto* inner = new QVBoxLayout(dropContainer_);
    inner->setContentsMargins(0, 0, 0, 0);
}

void FileShelfWindow::setContent(QWidget* content)
{
    content_ = content;
    content->setParent(dropContainer_);
    dropContainer_->layout()->addWidget(content);
}

void FileShelfWindow::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Escape && key != Qt::Key_Space) {
        ShelfFloatingWindow::keyPressEvent(event);
        return;
    }
    // Accepted before the controller is checked, so both keys end here even after the controller
    // is gone and the QPointer has become null.
    event->accept();
    if (!controller_) {
        return;
    }
    if (key == Qt::Key_Escape) {
        controller_->dismiss();
    } else {
        controller_->triggerQuickLook(std::nullopt);
    }
}

} // namespace qm
