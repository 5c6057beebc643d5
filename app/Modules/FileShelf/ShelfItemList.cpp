/*
 * Turns mouse events on painted rows into the actions of a row of controls. A press records the
 * row and the part under the pointer, moves may turn a press on the content into a drag, and the
 * release decides whether a callback runs. Hit tests, tool tip boxes and shown names all use the
 * delegate's geometry, so what is clicked matches what is painted. The pressed row is a plain
 * number, -1 for none, and is cleared before a callback runs, since a callback may change the
 * rows.
 */
#include "app/Modules/FileShelf/ShelfItemList.hpp"

#include "app/Modules/FileShelf/FileShelfItem.hpp"
#include "app/Modules/FileShelf/FileShelfItemsModel.hpp"
#include "app/UI/DesignSystem/QuietScrollBar.hpp"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace qm {

using Part = ShelfItemRowDelegate::Part;

ShelfItemList::ShelfItemList(FileShelfItemsModel& model, const QString& quickLookTip, const QString& removeTip,
                             QWidget* parent)
    : QuietListView(parent)
    , model_(model)
    , delegate_(new ShelfItemRowDelegate(this))
    , quickLookTip_(quickLookTip)
    , removeTip_(removeTip)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QuietScrollBar::install(this);
    setUniformItemSizes(true); // laid out without asking each row
    // The rows' own gap below each row makes the space under the last one.
    setRowMargins(QMargins(12, 12, 12, 12 - ShelfItemRowDelegate::rowGap));
    setModel(&model);
    setItemDelegate(delegate_);
    performDrag = [this](const ShelfDrag& drag) { ShelfDrag::run(this, drag); };
}

QRect ShelfItemList::rowRect(int row) const { return visualRect(model_.index(row)); }

// Gives the text the delegate paints, by cutting the name to the same text width; empty for a row
// the model does not have.
QString ShelfItemList::shownName(int row) const
{
    const FileShelfItem* item = model_.itemAt(row);
    const QRect rect = visualRect(model_.index(row));
    return item ? ShelfItemRowDelegate::shownName(item->displayName(),
                                                  ShelfItemRowDelegate::parts(rect, layoutDirection()).text.width())
                : QString();
}

// Over no row, `row` is set to -1 and the part is none. In the gap under a card the part is none
// as well, though `row` still names that row, so callers must go by the part.
Part ShelfItemList::partAt(QPoint viewportPoint, int* row) const
{
    const QModelIndex index = indexAt(viewportPoint);
    if (row) {
        *row = index.isValid() ? index.row() : -1;
    }
    return index.isValid() ? ShelfItemRowDelegate::partAt(visualRect(index), layoutDirection(), viewportPoint)
                           : Part::none;
}

void ShelfItemList::setPressed(int row, Part part)
{
    const int previous = pressedRow_;
    pressedRow_ = row;
    pressedPart_ = part;
    // Only a button draws its press.
    delegate_->setPressed(row, part == Part::content ? Part::none : part);
    // The row that loses the press is repainted too, or its button would stay shaded. A row of -1
    // has nothing to repaint.
    for (const int changed : {previous, row}) {
        if (changed >= 0) {
            viewport()->update(rowRect(changed));
        }
    }
}

void ShelfItemList::mousePressEvent(QMouseEvent* event)
{
    // The window around would take a press it is not given as the start of moving it.
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    int row = -1;
    const Part part = partAt(event->position().toPoint(), &row);
    setPressed(row, part);
    if (part == Part::content) {
        gesture_.press(event->position());
    }
}

void ShelfItemList::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // A press that began on a button or beside the cards never becomes a drag.
    if (!(event->buttons() & Qt::LeftButton) || pressedPart_ != Part::content) {
        return;
    }
    if (gesture_.startsDrag(event->position())) {
        dragRowOut(pressedRow_);
    }
}

void ShelfItemList::dragRowOut(int row)
{
    const FileShelfItem* item = model_.itemAt(row);
    if (!item) {
        return;
    }
    const std::optional<ShelfDrag> drag = ShelfDrag::of({item->url()}, model_.iconAt(row), devicePixelRatioF());
    if (!drag) {
        return; // the file is gone: the release stays a tap
    }
    // Noted before the drag runs, so that the release is no longer taken as a tap.
    gesture_.dragStarted();
    if (performDrag) {
        performDrag(*drag);
    }
}

void ShelfItemList::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Copied first, because setPressed below overwrites both.
    const int row = pressedRow_;
    const Part pressed = pressedPart_;
    setPressed(-1, Part::none);
    int releasedRow = -1;
    const Part released = partAt(event->position().toPoint(), &releasedRow);
    switch (pressed) {
    case Part::content:
        // The release point is not compared for the content: the gesture alone tells whether this
        // was a tap, and the row is the pressed one.
        if (gesture_.release() && onSelect) {
            onSelect(row);
        }
        break;
    // A button acts when released over itself, as a button does.
    case Part::quickLook:
        // Pressed on the eye of row 3 and released on that of row 4, the rows differ and nothing
        // happens.
        if (released == pressed && releasedRow == row && onQuickLook) {
            onQuickLook(row);
        }
        break;
    case Part::remove:
        if (released == pressed && releasedRow == row && onRemove) {
            onRemove(row);
        }
        break;
    case Part::none:
        break;
    }
}

void ShelfItemList::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press like the first.
    mousePressEvent(event);
}

bool ShelfItemList::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        int row = -1;
        const Part part = partAt(help->pos(), &row);
        if (part == Part::quickLook || part == Part::remove) {
            const auto placed = ShelfItemRowDelegate::parts(rowRect(row), layoutDirection());
            // Rounded outward to whole pixels; Qt hides the tip once the pointer leaves this box,
            // which is given in the viewport's coordinates.
            const QRect box = (part == Part::quickLook ? placed.quickLook : placed.remove).toAlignedRect();
            QToolTip::showText(help->globalPos(), part == Part::quickLook ? quickLookTip_ : removeTip_, viewport(),
                               box);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    case QEvent::HoverMove:
    case QEvent::HoverEnter: {
        const Part part = partAt(static_cast<QHoverEvent*>(event)->position().toPoint());
        const bool onButton = part == Part::quickLook || part == Part::remove;
        viewport()->setCursor(onButton ? Qt::PointingHandCursor : Qt::ArrowCursor);
        break;
    }
    default:
        break;
    }
    return QuietListView::viewportEvent(event);
}

} // namespace qm
