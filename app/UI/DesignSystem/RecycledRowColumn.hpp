#pragma once

#include "app/UI/DesignSystem/RecycledRows.hpp"

#include <QList>
#include <QPointer>
#include <QWidget>

class QScrollArea;

namespace qm {

// A column of rows over any number of items in a page that the window scrolls (a
// settings page): as high as all its rows, but only the rows of the items in view exist as
// widgets (`RecycledRows`), made and bound as the page scrolls or its window is resized,
// so a page over thousands of items opens and scrolls alike over three. Rows of one kind
// are equally high; a kind's height may follow the width (a row whose text wraps). Tab and
// Shift+Tab go through the rows' controls in the items' order, scrolling the page to each
// row they reach as the page's scroll area does to any control.
class RecycledRowColumn final : public QWidget {
    Q_OBJECT
public:
    RecycledRowColumn(RecycledRows::Make make, RecycledRows::Bind bind, int spacing, QWidget* parent = nullptr);

    // Rows of the same kind are equally high (one kind unless told).
    void setKind(RecycledRows::Kind kind) { rows_->setKind(std::move(kind)); }
    // The items changed: `count` of them now, each row in view bound again.
    void setItemCount(int count);
    int itemCount() const { return rows_->itemCount(); }
    // The rows made, top to bottom.
    QList<QWidget*> shownRows() const { return rows_->shownRows(); }
    // The item a row shows; -1 for none.
    int itemOf(const QWidget* row) const { return rows_->itemOf(row); }
    // The row showing `item`, the page scrolled to it first.
    QWidget* revealRow(int item);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // Watches every widget above for what moves or clips this column.
    void watchAncestors();
    // Binds and places the rows of the items in view; every one bound afresh when `rebind`.
    void placeRows(bool rebind);
    // The band of this column its ancestors show.
    QRect shownPart() const;
    // The nearest scroll area this column scrolls in; null for none.
    QScrollArea* scrollArea() const;
    // Scrolls the page as its scroll area does to a control it reaches with Tab.
    void scrollToShow(int top, int bottom);

    RecycledRows* rows_;
    QList<QPointer<QWidget>> watched_;
};

} // namespace qm
