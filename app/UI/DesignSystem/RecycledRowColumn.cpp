/*
 * Takes the height of all its rows in the page's layout, but has RecycledRows fill only the band
 * that its ancestors leave visible. Whatever can change that band, an event of the column's own or
 * one of an ancestor seen through the event filter, ends in placeRows(), which works the band out
 * afresh. The column is both the list and the host of the rows, so they stand at their full list
 * positions, and a scroll moves the column instead of them.
 */
#include "app/UI/DesignSystem/RecycledRowColumn.hpp"

#include <QEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <algorithm>

namespace qm {

namespace {

// The room a scroll area leaves around a control it scrolls to (QScrollArea::ensureWidgetVisible).
constexpr int revealMargin = 50;

} // namespace

RecycledRowColumn::RecycledRowColumn(RecycledRows::Make make, RecycledRows::Bind bind, int spacing, QWidget* parent)
    : QWidget(parent)
    , rows_(new RecycledRows(*this, *this, std::move(make), std::move(bind), spacing,
                             [this](int top, int bottom) { scrollToShow(top, bottom); }))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    rows_->enterAtTheEnds();
    watchAncestors();
}

void RecycledRowColumn::setItemCount(int count)
{
    rows_->setItemCount(count);
    // Tells the layout of the new height. The rows are placed within the present size for now; if
    // the layout then resizes the column, the Resize event fills the rest.
    updateGeometry();
    placeRows(true);
}

QWidget* RecycledRowColumn::revealRow(int item)
{
    if (item < 0 || item >= rows_->itemCount())
        return nullptr;
    // Brings top() and rowHeight() to the current width before they are read. The scroll then
    // moves an ancestor, whose Move event makes the row, so rowShowing() can find it; a column
    // that is not visible has no rows and gives null.
    placeRows(false);
    scrollToShow(rows_->top(item), rows_->top(item) + rows_->rowHeight(item));
    return rows_->rowShowing(item);
}

QSize RecycledRowColumn::sizeHint() const { return {rows_->preferredWidth(), heightForWidth(width())}; }

QSize RecycledRowColumn::minimumSizeHint() const { return {rows_->minimumWidth(), heightForWidth(width())}; }

// Qt lets no widget be higher than QWIDGETSIZE_MAX, so the hint stops there.
int RecycledRowColumn::heightForWidth(int width) const { return std::min(rows_->height(width), QWIDGETSIZE_MAX); }

bool RecycledRowColumn::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ParentChange:
        watchAncestors();
        placeRows(false);
        break;
    case QEvent::Resize:
        // Rows whose text wraps are as high as the width lets them be: the hints asked at
        // the old width no longer hold.
        if (const auto* resize = static_cast<QResizeEvent*>(event); resize->size().width() != resize->oldSize().width()
            && rows_->height(resize->oldSize().width()) != rows_->height(resize->size().width())) {
            updateGeometry();
        }
        placeRows(false);
        break;
    case QEvent::Show:
    case QEvent::Move:
        placeRows(false);
        break;
    default:
        break;
    }
    return handled;
}

bool RecycledRowColumn::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        watchAncestors();
        placeRows(false);
        break;
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
        placeRows(false);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void RecycledRowColumn::watchAncestors()
{
    // The old chain is let go first, or a former ancestor would go on placing rows here. It may
    // have been deleted meanwhile, hence the guarded pointers.
    for (const QPointer<QWidget>& widget : std::as_const(watched_)) {
        if (widget)
            widget->removeEventFilter(this);
    }
    watched_.clear();
    // A scroll of the page moves an ancestor, a resized window resizes one.
    for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
        above->installEventFilter(this);
        watched_.append(above);
        // The window itself is watched, as its size clips the column, but nothing above it is.
        if (above->isWindow())
            break;
    }
}

// Cuts the column's rectangle by each ancestor up to the window. For a column 2000 high at y 200
// in a page that stands at y -500 in a viewport 400 high, the origin goes from 200 to -300, and
// the part left is the 400 pixels from 300.
QRect RecycledRowColumn::shownPart() const
{
    if (!isVisible())
        return {};
    QRect part = rect();
    QPoint origin(0, 0); // this column's top left in the coordinates of `above`
    for (const QWidget* below = this; !below->isWindow() && below->parentWidget(); below = below->parentWidget()) {
        origin += below->pos();
        part &= QRect(-origin, below->parentWidget()->size());
    }
    return part;
}

void RecycledRowColumn::placeRows(bool rebind)
{
    const QRect part = shownPart();
    // A height of 0 makes place() give up all rows.
    rows_->place(part.top(), part.isEmpty() ? 0 : part.height(), 0, width(), rebind);
}

QScrollArea* RecycledRowColumn::scrollArea() const
{
    for (QWidget* above = parentWidget(); above; above = above->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(above);
        // scrollToShow() maps into the area's widget, so that widget must be an ancestor of the
        // column.
        if (area && area->widget() && area->widget()->isAncestorOf(this))
            return area;
    }
    return nullptr;
}

void RecycledRowColumn::scrollToShow(int top, int bottom)
{
    QScrollArea* area = scrollArea();
    if (!area)
        return;
    QWidget* content = area->widget();
    const QPoint at = mapTo(content, QPoint(0, top));
    const int shownTop = -content->y();
    if (at.y() >= shownTop && at.y() + (bottom - top) <= shownTop + area->viewport()->height())
        return;
    // The row's middle with half its height as margin covers the row, and revealMargin adds room
    // on both sides: a row from 900 to 960 asks for 930 with a margin of 80, thus 850 to 1010.
    const int half = (bottom - top) / 2;
    area->ensureVisible(at.x(), at.y() + half, 0, half + revealMargin);
}

bool RecycledRowColumn::focusNextPrevChild(bool next)
{
    // moveFocus() takes only the step from one item's row to the next; Tab inside a row or out of
    // the list follows Qt's chain.
    if (!rows_->isPlacing() && rows_->moveFocus(next))
        return true;
    return QWidget::focusNextPrevChild(next);
}

} // namespace qm
