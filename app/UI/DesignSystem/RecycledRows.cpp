/*
 * Maps a small pool of row widgets onto the items in a band. setItemCount() picks a sample item of
 * each kind, measure() takes the heights from a hidden row bound to the samples, and place() hands
 * the pool's rows to the band's items and puts their controls in tab order. Moving the focus calls
 * the owner's reveal, which may scroll and so run place() again before it returns. The placing_
 * flag keeps focus changes made inside place() from setting off another reveal.
 */
#include "app/UI/DesignSystem/RecycledRows.hpp"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLayout>
#include <QWidget>
#include <algorithm>

namespace qm {

RecycledRows::RecycledRows(QWidget& list, QWidget& host, Make make, Bind bind, int spacing, Reveal reveal)
    : QObject(&list)
    , list_(list)
    , host_(host)
    , make_(std::move(make))
    , bind_(std::move(bind))
    , spacing_(spacing)
    , reveal_(std::move(reveal))
{ }

void RecycledRows::enterAtTheEnds()
{
    if (entersAtTheEnds_)
        return;
    entersAtTheEnds_ = true;
    // Qt sends focusChanged after the FocusIn event, so while eventFilter() handles that event
    // this still names the widget the focus came from.
    focusBefore_ = QApplication::focusWidget();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusBefore_ = now; });
}

// Asks for each item's kind once, here, so setKind() must come before, and items that change kind
// need another call. Kinds 5, 7, 5 give the samples 5 to item 0 and 7 to item 1.
void RecycledRows::setItemCount(int count)
{
    count_ = std::max(0, count);
    kinds_.clear();
    samples_.clear();
    if (kind_ && count_ > 0) {
        kinds_.resize(static_cast<std::size_t>(count_));
        for (int item = 0; item < count_; ++item) {
            const int kind = kind_(item);
            kinds_[static_cast<std::size_t>(item)] = kind;
            if (!samples_.contains(kind))
                samples_.insert(kind, item);
        }
    } else if (count_ > 0) {
        samples_.insert(0, 0);
    }
    // Makes the next measure() run even at an unchanged width.
    measuredWidth_ = -1;
}

// Does nothing when the width is the one last measured, so calls on each scroll are cheap.
// Otherwise it binds the measuring row once per kind, not once per item.
void RecycledRows::measure(int width)
{
    if (width == measuredWidth_)
        return;
    measuredWidth_ = width;
    heights_.clear();
    tops_.clear();
    if (count_ == 0)
        return;
    if (!measuring_) {
        // A row of its own, never shown: binding it moves no row on screen.
        measuring_ = make_(&host_);
        measuring_->hide();
    }
    minimumWidth_ = 0;
    preferredWidth_ = 0;
    for (auto sample = samples_.cbegin(); sample != samples_.cend(); ++sample) {
        bind_(measuring_, sample.value());
        measuring_->ensurePolished();
        // Laid out afresh for what it shows now: a part the bind showed or hid counts.
        if (QLayout* layout = measuring_->layout())
            layout->activate();
        const int height =
            measuring_->hasHeightForWidth() ? measuring_->heightForWidth(width) : measuring_->sizeHint().height();
        // At least 1, so that a row without a height of its own still moves the next one down.
        heights_.insert(sample.key(), std::max(1, height));
        minimumWidth_ = std::max(minimumWidth_, measuring_->minimumSizeHint().width());
        preferredWidth_ = std::max(preferredWidth_, measuring_->sizeHint().width());
    }
    const QList<int> heights = heights_.values();
    if (std::all_of(heights.cbegin(), heights.cend(), [&](int h) { return h == heights.first(); }))
        return; // all equally high: each place is worked out from the item's number
    // One entry more than there are items, for the end that height() reads. Heights 40, 60, 40
    // with a spacing of 8 give 0, 48, 116, 164.
    tops_.resize(static_cast<std::size_t>(count_) + 1);
    tops_[0] = 0;
    for (int item = 0; item < count_; ++item) {
        const auto at = static_cast<std::size_t>(item);
        tops_[at + 1] = tops_[at] + heights_.value(kinds_[at]) + spacing_;
    }
}

int RecycledRows::height(int width)
{
    measure(width);
    // top(count_) includes a spacing after the last row, which is taken off: 164 - 8 = 156.
    return count_ > 0 ? top(count_) - spacing_ : 0;
}

int RecycledRows::minimumWidth()
{
    // Keeps the width last measured, so that a question about widths does not throw the heights
    // away; 0 stands in when the items have not been measured yet.
    measure(std::max(0, measuredWidth_));
    return minimumWidth_;
}

int RecycledRows::preferredWidth()
{
    measure(std::max(0, measuredWidth_));
    return preferredWidth_;
}

// Also takes count_, for the end of the rows. It reads what measure() left and does not measure by
// itself.
int RecycledRows::top(int item) const
{
    if (!tops_.empty())
        return tops_[static_cast<std::size_t>(item)];
    return item * (heights_.isEmpty() ? 0 : heights_.cbegin().value() + spacing_);
}

int RecycledRows::rowHeight(int item) const { return heights_.value(kindOf(item)); }

int RecycledRows::itemAt(int y) const
{
    if (count_ == 0 || y <= 0)
        return 0;
    int item = 0;
    if (!tops_.empty()) {
        // The last place not below `y`: with 0, 48, 116, 164, a `y` of 50 gives item 1. A `y` of
        // 42, in the spacing under item 0, still gives item 0.
        item = static_cast<int>(std::upper_bound(tops_.cbegin(), tops_.cend(), y) - tops_.cbegin()) - 1;
    } else {
        const int pitch = heights_.isEmpty() ? 0 : heights_.cbegin().value() + spacing_;
        item = pitch > 0 ? y / pitch : 0;
    }
    // A `y` past the end gives the last item.
    return std::clamp(item, 0, count_ - 1);
}

void RecycledRows::place(int top, int height, int offset, int width, bool rebind)
{
    const bool shows = count_ > 0 && height > 0 && width > 0;
    int first = 0;
    // With nothing to show the band stays 0 to -1, which holds no item, so every row is released
    // and hidden below.
    int last = -1;
    if (shows) {
        measure(width);
        first = itemAt(top);
        last = itemAt(top + height - 1);
    }
    placing_ = true;
    QWidget* focused = list_.window()->focusWidget();
    // A control keeps the focus only while its row stays in the band.
    const auto release = [&](const Row& row) {
        if (focused && row.widget->isAncestorOf(focused)) {
            // Done before the row is hidden or bound again: Qt would pass the focus of a hidden
            // control on along the chain, and a control bound again would keep it on behalf of
            // another item.
            list_.setFocus(Qt::OtherFocusReason);
            focused = nullptr;
        }
    };
    bool changed = rebind;
    QHash<int, qsizetype> rowOf; // the row each item in the band keeps
    QList<qsizetype> spare;
    // Rows whose items stay in the band are kept, the others become spare. When the band goes from
    // items 3 to 7 to items 4 to 8, four rows stay and the row of item 3 is bound to item 8.
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        if (row.item >= first && row.item <= last && !rowOf.contains(row.item)) {
            rowOf.insert(row.item, i);
            continue;
        }
        if (row.item >= 0) {
            release(row);
            row.item = -1;
            changed = true;
        }
        spare.append(i);
    }
    for (int item = first; item <= last; ++item) {
        qsizetype index = rowOf.value(item, -1);
        const bool fresh = index < 0;
        if (fresh) {
            if (spare.isEmpty()) {
                // The pool grows only when no spare row is left, and rows are not deleted when the
                // band shrinks.
                rows_.append(Row{makeRow(), -1});
                index = rows_.size() - 1;
            } else {
                index = spare.takeLast();
            }
            changed = true;
        }
        Row& row = rows_[index];
        if (fresh || rebind) {
            // A row bound again to its own place keeps the focus: Space on a switch leaves
            // the focus on the switch, as a list keeps its current row.
            row.item = item;
            bind_(row.widget, item);
            // A bind may have made new controls: each is watched for the focus coming to it.
            for (QWidget* stop : tabStops(row.widget))
                stop->installEventFilter(this);
        }
        // The parameter `top` hides the method of that name, hence `this->`.
        row.widget->setGeometry(0, this->top(item) - offset, width, rowHeight(item));
        // Laid out now for what it shows now, not on a later turn after a paint of the last.
        if (QLayout* layout = row.widget->layout())
            layout->activate();
        row.widget->show();
    }
    for (const qsizetype index : std::as_const(spare))
        rows_[index].widget->hide();
    // Rows that only moved keep their items, and so their tab order.
    if (changed)
        orderTabStops();
    placing_ = false;
}

QWidget* RecycledRows::makeRow() { return make_(&host_); }

QList<QWidget*> RecycledRows::shownRows() const
{
    QList<Row> shown;
    for (const Row& row : rows_) {
        if (row.item >= 0 && !row.widget->isHidden())
            shown.append(row);
    }
    // Recycling leaves the pool in no useful order, so the rows are sorted by item.
    std::sort(shown.begin(), shown.end(), [](const Row& a, const Row& b) { return a.item < b.item; });
    QList<QWidget*> widgets;
    for (const Row& row : shown)
        widgets.append(row.widget);
    return widgets;
}

int RecycledRows::itemOf(const QWidget* row) const
{
    for (const Row& each : rows_) {
        if (each.widget == row && !each.widget->isHidden())
            return each.item;
    }
    return -1;
}

QWidget* RecycledRows::rowShowing(int item) const
{
    for (const Row& row : rows_) {
        if (row.item == item)
            return row.widget;
    }
    return nullptr;
}

// Spare rows do not count. The pointer goes into rows_ and must not be used after a place(), which
// may add to that list.
const RecycledRows::Row* RecycledRows::rowHolding(const QWidget* widget) const
{
    for (const Row& row : rows_) {
        if (row.item >= 0 && widget && (row.widget == widget || row.widget->isAncestorOf(widget)))
            return &row;
    }
    return nullptr;
}

QList<QWidget*> RecycledRows::tabStops(QWidget* row)
{
    // In the order the row made them, which is its own: the chain's order is what this
    // list sets.
    QList<QWidget*> stops;
    for (QWidget* w : row->findChildren<QWidget*>()) {
        // isVisibleTo() tells whether the control would show once its row does; place() asks while
        // a row may still be hidden.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(row))
            stops.append(w);
    }
    return stops;
}

void RecycledRows::orderTabStops()
{
    QList<const Row*> shown;
    for (const Row& row : rows_) {
        if (row.item >= 0)
            shown.append(&row);
    }
    std::sort(shown.begin(), shown.end(), [](const Row* a, const Row* b) { return a->item < b->item; });
    // Right after the list itself, which takes no Tab of its own. (Qt leaves a widget that
    // takes no focus where it is in the chain: the list lends itself Tab focus meanwhile.)
    const Qt::FocusPolicy policy = list_.focusPolicy();
    list_.setFocusPolicy(Qt::TabFocus);
    QWidget* previous = &list_;
    for (const Row* row : shown) {
        for (QWidget* stop : tabStops(row->widget)) {
            // Each call puts one control right after the last: rows with controls a, b and c, d
            // give list, a, b, c, d.
            QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
    list_.setFocusPolicy(policy);
}

void RecycledRows::reveal(int item) { reveal_(top(item), top(item) + rowHeight(item)); }

void RecycledRows::enter(bool first)
{
    const int item = first ? 0 : count_ - 1;
    reveal(item);
    if (QWidget* row = rowShowing(item)) {
        const QList<QWidget*> stops = tabStops(row);
        // This focus comes back through eventFilter() with a keyboard reason, but the row is now
        // that of the end item, so it is not sent on again.
        if (!stops.isEmpty())
            (first ? stops.first() : stops.last())->setFocus(first ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
}

void RecycledRows::revealFocused()
{
    if (const Row* row = rowHolding(list_.window()->focusWidget()))
        reveal(row->item);
}

// Steps to the neighbouring item only from the row's last control, or its first when going back.
// Tab on the last control of item 4 reveals item 5 and focuses its first control. At either end of
// the items it returns false, and the caller lets Qt move the focus on.
bool RecycledRows::moveFocus(bool next)
{
    if (placing_)
        return false;
    QWidget* focused = list_.window()->focusWidget();
    const Row* row = rowHolding(focused);
    if (!row)
        return false;
    const QList<QWidget*> stops = tabStops(row->widget);
    const auto at = stops.indexOf(focused);
    const int target = row->item + (next ? 1 : -1);
    const bool leavesRow = at >= 0 && (next ? at == stops.size() - 1 : at == 0);
    if (!leavesRow || target < 0 || target >= count_)
        return false;
    // The owner's scroll runs place(), which makes the target's row before it is looked up and may
    // also move the entries of rows_; `row` is not read after this.
    reveal(target);
    QWidget* targetRow = rowShowing(target);
    if (!targetRow)
        return false;
    const QList<QWidget*> targetStops = tabStops(targetRow);
    // A row without tab stops cannot take the focus, so the step is left to the caller.
    if (targetStops.isEmpty())
        return false;
    (next ? targetStops.first() : targetStops.last())->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool RecycledRows::eventFilter(QObject* watched, QEvent* event)
{
    // A control reached by the keyboard shows its whole row.
    if (event->type() == QEvent::FocusIn && !placing_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            const Row* row = rowHolding(static_cast<QWidget*>(watched));
            const bool first = reason == Qt::TabFocusReason;
            const bool fromOutside =
                entersAtTheEnds_ && focusBefore_ && focusBefore_ != &list_ && !list_.isAncestorOf(focusBefore_);
            // Qt's chain knows only the rows made: with those of items 10 to 20, Tab from before
            // the list lands on item 10, and enter() takes the focus on to item 0. If it lands on
            // the end item already, revealing that row is enough.
            if (row && fromOutside && row->item != (first ? 0 : count_ - 1))
                enter(first);
            else if (row)
                reveal(row->item);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qm
