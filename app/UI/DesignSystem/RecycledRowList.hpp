#pragma once

#include "app/UI/DesignSystem/RecycledRows.hpp"

#include <QAbstractScrollArea>
#include <QList>

namespace qm {

// A vertical list of rows over any number of items, scrolled by the pixel without bars,
// on the panel's glass. Only the rows on screen exist as widgets (`RecycledRows`), so a
// list of thousands costs what the screen shows. Tab and Shift+Tab go through the rows'
// controls in the items' order, scrolling each row they reach into view, on past the rows
// on screen to every item.
class RecycledRowList final : public QAbstractScrollArea {
    Q_OBJECT
public:
    RecycledRowList(RecycledRows::Make make, RecycledRows::Bind bind, int spacing, QWidget* parent = nullptr);

    // The items changed: `count` of them now, each row on screen bound again.
    void setItemCount(int count);
    int itemCount() const { return rows_->itemCount(); }
    // The rows on screen, top to bottom.
    QList<QWidget*> shownRows() const { return rows_->shownRows(); }
    // The item a row on screen shows; -1 for none.
    int itemOf(const QWidget* row) const { return rows_->itemOf(row); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

private:
    void updateRange();
    // Binds and places the rows for the current scroll position; every one bound afresh
    // when `rebind`.
    void placeRows(bool rebind);
    // Scrolls as little as shows the band [top, bottom) of the list.
    void scrollToShow(int top, int bottom);

    RecycledRows* rows_;
};

} // namespace qm
