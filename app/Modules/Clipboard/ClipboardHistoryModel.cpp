/*
 * Presents the store's filtered items as a flat list without holding a copy: counts and items are
 * read from the store on each call. Its one cache is the character counts of text entries.
 */
#include "app/Modules/Clipboard/ClipboardHistoryModel.hpp"

#include "app/Modules/Clipboard/ClipboardItemRow.hpp"
#include "app/Modules/Clipboard/ClipboardStore.hpp"
#include "core/I18n/LocalizationManager.hpp"

namespace qm {

ClipboardHistoryModel::ClipboardHistoryModel(const ClipboardStore& store, const LocalizationManager& texts,
                                             QObject* parent)
    : QAbstractListModel(parent), store_(store), texts_(texts)
{
    connect(&store_, &ClipboardStore::filteredItemsChanged, this, [this] {
        // The store announces no single rows, so everything is reset; views drop their current
        // index and selection with it.
        beginResetModel();
        endResetModel();
    });
}

int ClipboardHistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(store_.filteredCount());
}

// The row is passed on unchecked; callers keep it within rowCount().
const ClipboardItem& ClipboardHistoryModel::item(int row) const { return store_.filteredItem(row); }

QVariant ClipboardHistoryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole)
        return {};
    return ClipboardItemRow::title(item(index.row()), texts_);
}

QString ClipboardHistoryModel::subtitle(int row) const
{
    const ClipboardItem& entry = item(row);
    if (entry.kind != ClipboardItemKind::text)
        return ClipboardItemRow::subtitle(entry, 0, texts_);
    // Keyed by content and not by row, a count stays valid when filtering moves the entry, and
    // survives a reset.
    auto it = characterCounts_.constFind(entry.contentHash);
    if (it == characterCounts_.constEnd())
        it = characterCounts_.insert(entry.contentHash, ClipboardItemRow::characterCount(entry));
    return ClipboardItemRow::subtitle(entry, *it, texts_);
}

} // namespace qm
