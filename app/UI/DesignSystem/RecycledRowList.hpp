#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <functional>

namespace qm {

// A vertical list of rows of one height over any number of items, scrolled by the pixel
// without bars, on the panel's glass. Only the rows on screen exist as widgets: each is
// bound in turn to the item at its place as the list scrolls, so a list of thousands costs
// what the screen shows. The owner makes a row (`make`) and shows an item in one (`bind`).
// Tab and Shift+Tab go through the rows' controls in the items' order, scrolling each row
// they reach into view, on past the rows on screen to every item; a control scrolled away
// or bound to another item gives the focus to the list first.
class RecycledRowList final : public QAbstractScrollArea {
    Q_OBJECT
public:
    using Make = std::function<QWidget*(QWidget* parent)>;
    using Bind = std::function<void(QWidget* row, int item)>;

    RecycledRowList(Make make, Bind bind, int spacing, QWidget* parent = nullptr);

    // The items changed: `count` of them now, each row on screen bound again.
    void setItemCount(int count);
    int itemCount() const { return count_; }
    // The rows on screen, top to bottom.
    QList<QWidget*> shownRows() const;
    // The item a row on screen shows; -1 for none.
    int itemOf(const QWidget* row) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QWidget* widget = nullptr;
        int item = -1;
    };
    int pitch() const { return rowHeight_ + spacing_; }
    // A new row, its controls watched for the focus coming to them.
    QWidget* makeRow();
    void measureRowHeight();
    void updateRange();
    // Binds and places the rows for the current scroll position; every one bound afresh
    // when `rebind`.
    void placeRows(bool rebind);
    // The row showing `item`, or the row `widget` lies in; null for none.
    QWidget* rowShowing(int item) const;
    const Row* rowHolding(const QWidget* widget) const;
    // The controls of a row that Tab stops at, in their order.
    static QList<QWidget*> tabStops(QWidget* row);
    // Tab goes through the rows on screen in the items' order.
    void orderTabStops();
    // Scrolls as little as shows the item's row whole.
    void scrollToShow(int item);

    Make make_;
    Bind bind_;
    int spacing_;
    int count_ = 0;
    int rowHeight_ = 0;
    bool placing_ = false;
    QList<Row> rows_; // the item at place p shows in rows_[p % size]
};

} // namespace qm
