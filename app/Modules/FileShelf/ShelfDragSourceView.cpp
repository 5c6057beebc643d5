/*
 * Feeds left-button events to the gesture and acts on its answer: a drag through performDrag or a
 * tap through onTap. Other buttons go to QWidget.
 */
#include "app/Modules/FileShelf/ShelfDragSourceView.hpp"

#include <QMouseEvent>

namespace qm {

ShelfDragSourceView::ShelfDragSourceView(QWidget* parent) : QWidget(parent)
{
    performDrag = [this](const ShelfDrag& drag) { ShelfDrag::run(this, drag); };
}

void ShelfDragSourceView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    gesture_.press(event->position());
    event->accept();
}

void ShelfDragSourceView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    // The distance is checked before urls is called, so small movements never build the file list.
    if (!gesture_.startsDrag(event->position()) || !urls) {
        return;
    }
    const std::optional<ShelfDrag> drag =
        ShelfDrag::of(urls(), previewIcon ? previewIcon() : std::nullopt, devicePixelRatioF());
    if (!drag) {
        return; // no file left: the release stays a tap
    }
    // Clears the press before the drag runs, because the default performDrag blocks until the
    // drop. A release arriving later is then not taken for a tap.
    gesture_.dragStarted();
    if (performDrag) {
        performDrag(*drag);
    }
}

void ShelfDragSourceView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (gesture_.release() && onTap) {
        onTap();
    }
}

} // namespace qm
