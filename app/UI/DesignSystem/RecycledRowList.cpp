/*
 * Scrolls the rows inside the viewport, with the hidden vertical bar's value as the only record of
 * the position. A change of that value arrives in scrollContentsBy(), which places the rows anew,
 * so scrollToShow() needs only to set the bar. The range follows the rows' total height and must
 * be set before rows are placed, since a shorter range can pull the value back.
 */
#include "app/UI/DesignSystem/RecycledRowList.hpp"

#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace qm {

RecycledRowList::RecycledRowList(RecycledRows::Make make, RecycledRows::Bind bind, int spacing, QWidget* parent)
    : QAbstractScrollArea(parent)
    , rows_(new RecycledRows(*this, *viewport(), std::move(make), std::move(bind), spacing,
                             [this](int top, int bottom) { scrollToShow(top, bottom); }))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Tab goes to the rows' controls; the list itself would be a stop that shows nothing.
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));
}

void RecycledRowList::setItemCount(int count)
{
    rows_->setItemCount(count);
    updateRange();
    placeRows(true);
}

void RecycledRowList::updateRange()
{
    QScrollBar* bar = verticalScrollBar();
    // Rows 900 high in a viewport of 400 scroll from 0 to 500; rows that fit give 0 and do not
    // scroll.
    bar->setRange(0, std::max(0, rows_->height(viewport()->width()) - viewport()->height()));
    bar->setPageStep(viewport()->height());
    // The step of the scroll areas this list stands in for.
    bar->setSingleStep(20);
}

void RecycledRowList::placeRows(bool rebind)
{
    const int offset = verticalScrollBar()->value();
    // The offset is both the band's start and what is taken off each place: at 600, a row at 660
    // stands at 60 in the viewport.
    rows_->place(offset, viewport()->height(), offset, viewport()->width(), rebind);
}

void RecycledRowList::scrollToShow(int top, int bottom)
{
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
}

bool RecycledRowList::focusNextPrevChild(bool next)
{
    // Revealing a row here would scroll, and so start a second place() inside the one under way.
    if (rows_->isPlacing())
        return QAbstractScrollArea::focusNextPrevChild(next);
    if (rows_->moveFocus(next))
        return true;
    const bool moved = QAbstractScrollArea::focusNextPrevChild(next);
    // (The focus event does the same, but only in the active window.)
    rows_->revealFocused();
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
