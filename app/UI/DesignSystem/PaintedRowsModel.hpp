#pragma once

#include <QAbstractListModel>
#include <functional>

namespace qm {

// The rows of a list whose owner keeps the items and whose delegate paints them from the
// owner's data: how many rows there are, which one is highlighted, and each row's name
// for assistive technologies. A list of any length costs the view only the rows on screen.
class PaintedRowsModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using RowName = std::function<QString(int row)>;

    explicit PaintedRowsModel(RowName name, QObject* parent = nullptr);

    // The owner's items changed: `count` rows from now on, each drawn again.
    void resetRows(int count);
    // The rows stay, what they show changed (a text they expand): each is drawn again.
    void refreshRows();
    // -1 for none; only the two rows involved are drawn again.
    void setHighlightedRow(int row);
    int highlightedRow() const { return highlighted_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    RowName name_;
    int count_ = 0;
    int highlighted_ = -1;
};

} // namespace qm
