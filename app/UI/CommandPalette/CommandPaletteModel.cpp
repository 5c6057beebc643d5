#include "app/UI/CommandPalette/CommandPaletteModel.hpp"

namespace qm {

void CommandPaletteModel::setItems(QList<CommandPaletteItem> items)
{
    beginResetModel();
    items_ = std::move(items);
    endResetModel();
}

void CommandPaletteModel::setHighlightedRow(int row)
{
    if (row == highlighted_)
        return;
    const int previous = highlighted_;
    highlighted_ = row;
    for (int changed : {previous, row}) {
        if (changed >= 0 && changed < items_.size())
            emit dataChanged(index(changed), index(changed), {HighlightedRole});
    }
}

int CommandPaletteModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant CommandPaletteModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= items_.size())
        return {};
    const CommandPaletteItem& item = items_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.title;
    case Qt::ToolTipRole:
        return item.subtitle.value_or(QString());
    case HighlightedRole:
        return index.row() == highlighted_;
    default:
        return {};
    }
}

} // namespace qm
