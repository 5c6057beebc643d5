/*
 * Serves a view row numbers and names from a bare count, and turns the owner's changes into model
 * signals so that the view redraws just the rows they touch.
 */
#include "app/UI/DesignSystem/PaintedRowsModel.hpp"

namespace qm {

PaintedRowsModel::PaintedRowsModel(RowName name, QObject* parent) : QAbstractListModel(parent), name_(std::move(name))
{ }

void PaintedRowsModel::resetRows(int count)
{
    beginResetModel();
    count_ = count;
    endResetModel();
}

void PaintedRowsModel::refreshRows()
{
    // With no rows there is no first or last index to name, so nothing is announced.
    if (count_ > 0)
        emit dataChanged(index(0), index(count_ - 1));
}

void PaintedRowsModel::setHighlightedRow(int row)
{
    if (row == highlighted_)
        return;
    const int previous = highlighted_;
    highlighted_ = row;
    for (int changed : {previous, row}) {
        // Skips -1 and rows past the end, since resetRows leaves highlighted_ as it was.
        if (changed >= 0 && changed < count_)
            emit dataChanged(index(changed), index(changed));
    }
}

int PaintedRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

QVariant PaintedRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count_ || !name_)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return name_(index.row());
    return {};
}

} // namespace qm
