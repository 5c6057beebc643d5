#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace qm {

// The rows of a list over any number of items, of which only those in a band of the list
// exist as widgets: each row is bound in turn to the item at its place, so a list of
// thousands costs what the band shows. The owner makes a row (`make`) and shows an item
// in one (`bind`); rows of one kind (`setKind`; one kind unless told) are equally high,
// measured on a row bound to an item of that kind at the list's width, and the items'
// places follow from their kinds. Tab and Shift+Tab go through the rows' controls in the
// items' order and on past the rows made to every item, each row reached revealed
// (`reveal` scrolls the list until a band of it shows); a control whose row goes, or is
// bound to another item, gives the focus to the list first.
class RecycledRows final : public QObject {
    Q_OBJECT
public:
    using Make = std::function<QWidget*(QWidget* parent)>;
    using Bind = std::function<void(QWidget* row, int item)>;
    using Kind = std::function<int(int item)>;
    using Reveal = std::function<void(int top, int bottom)>;

    // The rows are children of `host`; `list` is the widget the owner shows them in.
    RecycledRows(QWidget& list, QWidget& host, Make make, Bind bind, int spacing, Reveal reveal);

    void setKind(Kind kind) { kind_ = std::move(kind); }
    // Tab from before the list goes to the first item's row and Shift+Tab from after it to
    // the last item's, as though every row were made (rather than to the rows made).
    void enterAtTheEnds();
    // The items changed: `count` of them now; their heights are measured again.
    void setItemCount(int count);
    int itemCount() const { return count_; }

    // What the rows take at `width`, the spacing between them included.
    int height(int width);
    // The narrowest and the preferred width of the rows measured.
    int minimumWidth();
    int preferredWidth();
    // Where an item's row stands in the list, and how high it is, at the width last placed.
    int top(int item) const;
    int rowHeight(int item) const;

    // Binds and places the rows of the items in the band [top, top + height) of the list,
    // `width` wide, each at its place less `offset` in the host; each row shown is bound
    // afresh when `rebind`.
    void place(int top, int height, int offset, int width, bool rebind);
    // The rows made, top to bottom.
    QList<QWidget*> shownRows() const;
    // The item a row shows; -1 for none.
    int itemOf(const QWidget* row) const;
    // The row showing `item`; null for none.
    QWidget* rowShowing(int item) const;
    bool isPlacing() const { return placing_; }

    // Tab from a row's last control or Shift+Tab from its first: on to the next item's
    // row, revealed. False when the focus does not go from one item's row to another's.
    bool moveFocus(bool next);
    // Reveals the row holding the focus, if one does.
    void revealFocused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QWidget* widget = nullptr;
        int item = -1;
    };
    int kindOf(int item) const { return kinds_.empty() ? 0 : kinds_[static_cast<std::size_t>(item)]; }
    // The height of each kind at `width`, and the items' places from them.
    void measure(int width);
    // The first item whose row reaches below `y`.
    int itemAt(int y) const;
    QWidget* makeRow();
    const Row* rowHolding(const QWidget* widget) const;
    // The controls of a row that Tab stops at, in the order the row made them.
    static QList<QWidget*> tabStops(QWidget* row);
    // Tab goes through the rows made in the items' order, right after the list itself.
    void orderTabStops();
    void reveal(int item);
    // The focus goes to the first control of the first item's row, or the last of the last.
    void enter(bool first);

    QWidget& list_;
    QWidget& host_;
    Make make_;
    Bind bind_;
    int spacing_;
    Reveal reveal_;
    Kind kind_;
    int count_ = 0;
    std::vector<int> kinds_;  // by item; empty for one kind
    QHash<int, int> samples_; // an item of each kind
    QHash<int, int> heights_; // of each kind, at measuredWidth_
    int measuredWidth_ = -1;
    int minimumWidth_ = 0;
    int preferredWidth_ = 0;
    std::vector<int> tops_; // by item, and the end; empty while all rows are equally high
    QWidget* measuring_ = nullptr;
    QList<Row> rows_;
    bool placing_ = false;
    bool entersAtTheEnds_ = false;
    QPointer<QWidget> focusBefore_; // until the focus change under way is told
};

} // namespace qm
