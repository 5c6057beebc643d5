#include "app/UI/DesignSystem/RecycledRowList.hpp"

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
    Row first{make_(viewport()), -1};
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
    bar->setSingleStep(std::max(1, pitch() / 2));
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
        rows_.append(Row{make_(viewport()), -1});
    const auto pool = static_cast<int>(rows_.size());
    if (pool == 0)
        return;
    QList<bool> used(pool, false);
    for (int item = first; item < first + shown; ++item) {
        Row& row = rows_[item % pool];
        used[item % pool] = true;
        if (rebind || row.item != item) {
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
        if (!used[i]) {
            rows_[i].item = -1;
            rows_[i].widget->hide();
        }
    }
}

void RecycledRowList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
    placeRows(false);
}

void RecycledRowList::scrollContentsBy(int, int) { placeRows(false); }

} // namespace qm
