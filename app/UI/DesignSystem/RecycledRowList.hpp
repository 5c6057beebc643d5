#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <functional>

namespace qm {

// A vertical list of rows of one height over any number of items, scrolled by the pixel
// without bars, on the panel's glass. Only the rows on screen exist as widgets: each is
// bound in turn to the item at its place as the list scrolls, so a list of thousands costs
// what the screen shows. The owner makes a row (`make`) and shows an item in one (`bind`).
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

private:
    struct Row {
        QWidget* widget = nullptr;
        int item = -1;
    };
    int pitch() const { return rowHeight_ + spacing_; }
    void measureRowHeight();
    void updateRange();
    // Binds and places the rows for the current scroll position; every one bound afresh
    // when `rebind`.
    void placeRows(bool rebind);

    Make make_;
    Bind bind_;
    int spacing_;
    int count_ = 0;
    int rowHeight_ = 0;
    QList<Row> rows_; // the item at place p shows in rows_[p % size]
};

} // namespace qm
