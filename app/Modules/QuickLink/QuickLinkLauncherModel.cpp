#include "app/Modules/QuickLink/QuickLinkLauncherModel.hpp"

namespace qm {

void QuickLinkLauncherModel::setItems(QList<QuickLinkItem> items)
{
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

void QuickLinkLauncherModel::setSelectedRow(int row)
{
    if (row == selected_)
        return;
    const int previous = selected_;
    selected_ = row;
    for (int changed : {previous, row}) {
        if (changed >= 0 && changed < items_.size())
            emit dataChanged(index(changed), index(changed));
    }
}

int QuickLinkLauncherModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant QuickLinkLauncherModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= items_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return items_.at(index.row()).title;
    return {};
}

} // namespace qm
