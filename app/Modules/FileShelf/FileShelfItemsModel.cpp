/*
 * Presents the store's items as list rows while keeping its own row count and its own copy of the
 * selected id. The store's signals move both, and the count changes only between the begin and end
 * calls that views rely on. Names, sizes and icons are not kept here: they are fetched from the
 * store and the icon maker when a view asks for a row.
 */
#include "app/Modules/FileShelf/FileShelfItemsModel.hpp"

#include "app/Modules/FileShelf/FileShelfIcons.hpp"
#include "app/Modules/FileShelf/FileShelfStore.hpp"

#include <utility>

namespace qm {

FileShelfItemsModel::FileShelfItemsModel(const FileShelfStore& store, FileShelfIcons& icons,
                                         const LocalizationManager& texts, QObject* parent)
    : QAbstractListModel(parent)
    , store_(store)
    , icons_(icons)
    , texts_(texts)
    , count_(static_cast<int>(store.items().size()))
    , selected_(store.selectedItemID())
{
    connect(&store, &FileShelfStore::itemsAppended, this, &FileShelfItemsModel::appended);
    connect(&store, &FileShelfStore::itemsRemoved, this, &FileShelfItemsModel::removed);
    connect(&store, &FileShelfStore::itemsUpdated, this, &FileShelfItemsModel::redrawAll);
    connect(&store, &FileShelfStore::selectedItemIDChanged, this, &FileShelfItemsModel::selectionChanged);
    // The signal does not say which picture arrived, so every row is announced as changed.
    connect(&icons, &FileShelfIcons::thumbnailLoaded, this, &FileShelfItemsModel::redrawAll);
}

void FileShelfItemsModel::appended(int first, int count)
{
    // Qt takes both ends as inclusive: 3 items appended at row 4 are announced as rows 4 to 6.
    beginInsertRows(QModelIndex(), first, first + count - 1);
    count_ += count;
    endInsertRows();
}

void FileShelfItemsModel::removed(int first, int count)
{
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    count_ -= count;
    endRemoveRows();
}

void FileShelfItemsModel::redrawAll()
{
    if (count_ > 0) {
        emit dataChanged(index(0), index(count_ - 1));
    }
}

void FileShelfItemsModel::selectionChanged()
{
    // The old id is taken out as the new one goes in, so the row losing the selection is redrawn
    // as well as the one gaining it.
    const std::optional<QUuid> previous = std::exchange(selected_, store_.selectedItemID());
    redrawItem(previous);
    redrawItem(selected_);
}

void FileShelfItemsModel::redrawItem(const std::optional<QUuid>& id)
{
    // No selection becomes row -1, which the range check below drops.
    const int row = id ? store_.indexOf(*id) : -1;
    if (row >= 0 && row < count_) {
        emit dataChanged(index(row), index(row));
    }
}

const FileShelfItem* FileShelfItemsModel::itemAt(int row) const
{
    return row >= 0 && row < count_ && row < store_.items().size() ? &store_.items().at(row) : nullptr;
}

QIcon FileShelfItemsModel::iconAt(int row) const
{
    const FileShelfItem* item = itemAt(row);
    return item ? icons_.icon(*item) : QIcon();
}

// A flat list: a valid parent is itself a row, and rows have no children.
int FileShelfItemsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

QVariant FileShelfItemsModel::data(const QModelIndex& index, int role) const
{
    const FileShelfItem* item = index.isValid() ? itemAt(index.row()) : nullptr;
    if (!item) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item->displayName();
    case Qt::DecorationRole:
        return icons_.icon(*item);
    case SizeRole:
        return item->formattedSize(texts_);
    case SelectedRole:
        return selected_ == item->id;
    default:
        return {};
    }
}

} // namespace qm
