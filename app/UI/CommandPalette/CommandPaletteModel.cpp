/*
 * Serves palette rows to a list view, building each one from the row list on request. setRows()
 * swaps the whole list inside a model reset, while a highlight move is announced through
 * HighlightedRole alone. The highlight is a plain index that setRows() leaves as it was.
 */
#include "app/UI/CommandPalette/CommandPaletteModel.hpp"

namespace qm {

void CommandPaletteModel::setRows(CommandPaletteRowList rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

CommandPaletteItem CommandPaletteModel::item(int row) const
{
    CommandPaletteItem made = rows_.row(row);
    if (made.title.size() > CommandPaletteItem::shownLength)
        made.title = CommandPaletteItem::shown(made.title);
    if (made.subtitle && made.subtitle->size() > CommandPaletteItem::shownLength)
        made.subtitle = CommandPaletteItem::shown(*made.subtitle);
    return made;
}

void CommandPaletteModel::setHighlightedRow(int row)
{
    if (row == highlighted_)
        return;
    const int previous = highlighted_;
    highlighted_ = row;
    // Moving from row 2 to row 3 repaints both. The range check skips -1 and also a previous index
    // that lies past the end of a shorter list set since.
    for (int changed : {previous, row}) {
        if (changed >= 0 && changed < count())
            emit dataChanged(index(changed), index(changed), {HighlightedRole});
    }
}

int CommandPaletteModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant CommandPaletteModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item(index.row()).title;
    case Qt::ToolTipRole:
        return item(index.row()).subtitle.value_or(QString());
    case HighlightedRole:
        return index.row() == highlighted_;
    default:
        return {};
    }
}

} // namespace qm
