/*
 * Filters the link list down to the positions that match, and serves those rows to the view
 * together with a selected row of its own.
 */
#include "app/Modules/QuickLink/QuickLinkLauncherModel.hpp"

#include "app/Modules/QuickLink/QuickLinkStore.hpp"

namespace qm {

void QuickLinkLauncherModel::setItems(const QList<QuickLinkItem>& items, const QString& category, const QString& query)
{
    beginResetModel();
    // The positions in shown_ index this held list, so both must be replaced together.
    items_ = items;
    shown_.clear();
    const QString needle = QuickLinkStore::searchNeedle(query);
    for (qsizetype i = 0; i < items_.size(); ++i) {
        if (QuickLinkStore::keeps(items_.at(i), category, needle))
            shown_.append(i);
    }
    endResetModel();
}

void QuickLinkLauncherModel::setSelectedRow(int row)
{
    if (row == selected_)
        return;
    const int previous = selected_;
    selected_ = row;
    // setItems leaves selected_ alone, so the previous row may lie past the end of a shorter list;
    // such rows, and -1, are skipped.
    for (int changed : {previous, row}) {
        if (changed >= 0 && changed < count())
            emit dataChanged(index(changed), index(changed));
    }
}

int QuickLinkLauncherModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant QuickLinkLauncherModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return item(index.row()).title;
    return {};
}

} // namespace qm
