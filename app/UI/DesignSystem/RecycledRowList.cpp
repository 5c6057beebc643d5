#include "app/UI/DesignSystem/RecycledRowList.hpp"

#include <QApplication>
#include <QFocusEvent>
#include <QLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace qm {

RecycledRowList::RecycledRowList(Make make, Bind bind, int spacing, QWidget* parent)
    : QAbstractScrollArea(parent), make_(std::move(make)), bind_(std::move(bind)), spacing_(spacing)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));
}

void RecycledRowList::setItemCount(int count)
{
    count_ = std::max(0, count);
    if (count_ > 0 && rowHeight_ == 0)
        measureRowHeight();
    updateRange();
    placeRows(true);
}

void RecycledRowList::measureRowHeight()
{
    Row first{makeRow(), -1};
    first.widget->hide();
    rowHeight_ = std::max(1, first.widget->sizeHint().height());
    rows_.append(first);
}

QList<QWidget*> RecycledRowList::shownRows() const
{
    QList<Row> shown;
    for (const Row& row : rows_) {
        if (row.item >= 0 && !row.widget->isHidden())
            shown.append(row);
    }
    std::sort(shown.begin(), shown.end(), [](const Row& a, const Row& b) { return a.item < b.item; });
    QList<QWidget*> widgets;
    for (const Row& row : shown)
        widgets.append(row.widget);
    return widgets;
}

int RecycledRowList::itemOf(const QWidget* row) const
{
    for (const Row& each : rows_) {
        if (each.widget == row && !each.widget->isHidden())
            return each.item;
    }
    return -1;
}

void RecycledRowList::updateRange()
{
    const int content = count_ > 0 ? count_ * pitch() - spacing_ : 0;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, content - viewport()->height()));
    bar->setPageStep(viewport()->height());
    // The step of the scroll areas this list stands in for.
    bar->setSingleStep(20);
}

void RecycledRowList::placeRows(bool rebind)
{
    const int offset = verticalScrollBar()->value();
    const int height = viewport()->height();
    int first = 0;
    int shown = 0;
    if (count_ > 0 && height > 0) {
        first = std::min(offset / pitch(), count_ - 1);
        const int last = std::min(count_ - 1, (offset + height - 1) / pitch());
        shown = last - first + 1;
    }
    // As many rows as the screen can show at once, made as the screen first needs them.
    const int needed = height > 0 && rowHeight_ > 0 ? (height + pitch() - 1) / pitch() + 1 : 0;
    while (rows_.size() < std::min(needed, count_))
        rows_.append(Row{makeRow(), -1});
    const auto pool = static_cast<int>(rows_.size());
    if (pool == 0)
        return;
    placing_ = true;
    QWidget* focused = window()->focusWidget();
    // A control keeps the focus only while it stands for the same item.
    const auto release = [&](const Row& row) {
        if (focused && row.widget->isAncestorOf(focused)) {
            setFocus(Qt::OtherFocusReason);
            focused = nullptr;
        }
    };
    QList<bool> used(pool, false);
    bool moved = false;
    for (int item = first; item < first + shown; ++item) {
        Row& row = rows_[item % pool];
        used[item % pool] = true;
        if (rebind || row.item != item) {
            release(row);
            moved = moved || row.item != item;
            row.item = item;
            bind_(row.widget, item);
        }
        row.widget->setGeometry(0, item * pitch() - offset, viewport()->width(), rowHeight_);
        // Laid out now for what it shows now, not on a later turn after a paint of the last.
        if (QLayout* layout = row.widget->layout())
            layout->activate();
        row.widget->show();
    }
    for (int i = 0; i < pool; ++i) {
        if (!used[i] && rows_[i].item >= 0) {
            release(rows_[i]);
            rows_[i].item = -1;
            rows_[i].widget->hide();
            moved = true;
        } else if (!used[i]) {
            rows_[i].widget->hide();
        }
    }
    if (moved)
        orderTabStops();
    placing_ = false;
}

QWidget* RecycledRowList::makeRow()
{
    QWidget* row = make_(viewport());
    for (QWidget* stop : tabStops(row))
        stop->installEventFilter(this);
    return row;
}

bool RecycledRowList::eventFilter(QObject* watched, QEvent* event)
{
    // A control reached by the keyboard shows its whole row.
    if (event->type() == QEvent::FocusIn && !placing_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            if (const Row* row = rowHolding(static_cast<QWidget*>(watched)))
                scrollToShow(row->item);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

QWidget* RecycledRowList::rowShowing(int item) const
{
    for (const Row& row : rows_) {
        if (row.item == item)
            return row.widget;
    }
    return nullptr;
}

const RecycledRowList::Row* RecycledRowList::rowHolding(const QWidget* widget) const
{
    for (const Row& row : rows_) {
        if (row.item >= 0 && widget && (row.widget == widget || row.widget->isAncestorOf(widget)))
            return &row;
    }
    return nullptr;
}

QList<QWidget*> RecycledRowList::tabStops(QWidget* row)
{
    QList<QWidget*> stops;
    for (QWidget* w = row->nextInFocusChain(); w != row && row->isAncestorOf(w); w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(row))
            stops.append(w);
    }
    return stops;
}

void RecycledRowList::orderTabStops()
{
    QList<const Row*> shown;
    for (const Row& row : rows_) {
        if (row.item >= 0)
            shown.append(&row);
    }
    std::sort(shown.begin(), shown.end(), [](const Row* a, const Row* b) { return a->item < b->item; });
    // Right after the list itself, which takes no Tab of its own.
    QWidget* previous = this;
    for (const Row* row : shown) {
        // The row and its controls move together: its controls follow it in the chain.
        QWidget::setTabOrder(previous, row->widget);
        previous = row->widget;
        for (QWidget* stop : tabStops(row->widget)) {
            QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

void RecycledRowList::scrollToShow(int item)
{
    QScrollBar* bar = verticalScrollBar();
    const int top = item * pitch();
    if (top < bar->value())
        bar->setValue(top);
    else if (top + rowHeight_ > bar->value() + viewport()->height())
        bar->setValue(top + rowHeight_ - viewport()->height());
}

bool RecycledRowList::focusNextPrevChild(bool next)
{
    if (placing_)
        return QAbstractScrollArea::focusNextPrevChild(next);
    QWidget* focused = window()->focusWidget();
    // Past the first or last control of a row: the neighbouring item's row, scrolled to.
    if (const Row* row = rowHolding(focused)) {
        const QList<QWidget*> stops = tabStops(row->widget);
        const auto at = stops.indexOf(focused);
        const int target = row->item + (next ? 1 : -1);
        const bool leavesRow = at >= 0 && (next ? at == stops.size() - 1 : at == 0);
        if (leavesRow && target >= 0 && target < count_) {
            scrollToShow(target);
            if (QWidget* targetRow = rowShowing(target)) {
                const QList<QWidget*> targetStops = tabStops(targetRow);
                if (!targetStops.isEmpty()) {
                    (next ? targetStops.first() : targetStops.last())
                        ->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                    return true;
                }
            }
        }
    }
    const bool moved = QAbstractScrollArea::focusNextPrevChild(next);
    // (The focus event does the same, but only in the active window.)
    if (const Row* row = rowHolding(window()->focusWidget()))
        scrollToShow(row->item);
    return moved;
}

void RecycledRowList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
    placeRows(false);
}

void RecycledRowList::scrollContentsBy(int, int) { placeRows(false); }

} // namespace qm
