/*
 * Serves a fixed list of files as flat rows. Name and path are derived from the list on each
 * request, while icon and symbol share one cached look at the disk.
 */
#include "app/Modules/Clipboard/ClipboardFilesModel.hpp"

#include "app/Modules/Clipboard/ClipboardItemRow.hpp"

#include <QFileInfo>

namespace qm {

ClipboardFilesModel::ClipboardFilesModel(FileURLList urls, QObject* parent)
    : QAbstractListModel(parent), urls_(std::move(urls))
{ }

int ClipboardFilesModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(urls_.size());
}

const ClipboardFilesModel::Look& ClipboardFilesModel::look(int row) const
{
    if (const Look* known = looks_.object(row))
        return *known;
    auto* found = new Look;
    const QFileInfo info(urls_.pathAt(row));
    if (info.exists()) {
        found->icon = icons_.icon(info);
        found->isFolder = info.isDir();
    }
    // The cache owns the entry and may delete it on a later insert, so use the reference before
    // asking for another row. A missing file is cached too, with a null icon and "doc" as its
    // symbol.
    looks_.insert(row, found);
    return *found;
}

QVariant ClipboardFilesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ClipboardItemRow::fileName(urls_, index.row());
    case PathRole:
        return ClipboardItemRow::filePath(urls_, index.row());
    case Qt::DecorationRole:
        return look(index.row()).icon;
    case SymbolRole:
        return look(index.row()).isFolder ? QStringLiteral("folder") : QStringLiteral("doc");
    default:
        return {};
    }
}

} // namespace qm
