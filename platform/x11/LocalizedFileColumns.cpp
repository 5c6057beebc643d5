/*
 * Passes a file model through, replacing only the display text of its size and date columns with
 * text in the given locale.
 */
#include "platform/x11/LocalizedFileColumns.hpp"

#include <QFileSystemModel>

namespace qm {

namespace {

// QFileSystemModel's columns.
constexpr int sizeColumn = 1;
constexpr int dateColumn = 3;

} // namespace

LocalizedFileColumns::LocalizedFileColumns(QLocale locale, QObject* parent)
    : QIdentityProxyModel(parent), locale_(std::move(locale))
{ }

QVariant LocalizedFileColumns::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Other roles and columns, and a source that is not a QFileSystemModel, keep the source's own
    // data.
    if (role != Qt::DisplayRole || !files || (index.column() != sizeColumn && index.column() != dateColumn))
        return QIdentityProxyModel::data(index, role);
    // The file model understands only its own indexes, so the proxy's index is mapped before it is
    // asked about the file.
    const QModelIndex source = mapToSource(index);
    // A folder shows no size, as in Qt's own list.
    if (index.column() == sizeColumn)
        return files->isDir(source) ? QString() : locale_.formattedDataSize(files->size(source));
    return locale_.toString(files->lastModified(source), QLocale::ShortFormat);
}

} // namespace qm
