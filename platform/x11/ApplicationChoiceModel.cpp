/*
 * Serves a list of desktop entries, fixed at construction, to Qt's views. As the rows never
 * change, a row number is enough as the key of the icon cache. The label and the text search both
 * go through shownName, so a row is found by what it shows.
 */
#include "platform/x11/ApplicationChoiceModel.hpp"

#include "platform/DesktopIcons.hpp"

namespace qm {

namespace {

QString shownName(const DesktopEntry& entry) { return entry.name.isEmpty() ? entry.id : entry.name; }

} // namespace

ApplicationChoiceModel::ApplicationChoiceModel(QList<DesktopEntry> entries, QObject* parent)
    : QAbstractListModel(parent), entries_(std::move(entries))
{ }

bool ApplicationChoiceModel::rowMatches(int row, const QString& text) const
{
    // The row is not checked here: it must be from 0 to below rowCount().
    const DesktopEntry& entry = entries_.at(row);
    return shownName(entry).contains(text, Qt::CaseInsensitive) || entry.id.contains(text, Qt::CaseInsensitive);
}

int ApplicationChoiceModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant ApplicationChoiceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= entries_.size())
        return {};
    const DesktopEntry& entry = entries_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return shownName(entry);
    case Qt::ToolTipRole:
    case idRole:
        return entry.id;
    case Qt::DecorationRole: {
        // Whatever the lookup returns is stored, an empty icon included, so a row is searched for
        // once.
        auto icon = icons_.constFind(index.row());
        if (icon == icons_.cend())
            icon = icons_.insert(index.row(), DesktopIcons::application(entry));
        return *icon;
    }
    default:
        return {};
    }
}

} // namespace qm
