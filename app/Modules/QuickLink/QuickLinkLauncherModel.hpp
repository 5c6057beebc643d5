#pragma once

#include "core/Storage/QuickLinkItem.hpp"

#include <QAbstractListModel>
#include <QList>

namespace qm {

// The launcher's rows: the links of the store's list that its chip and search keep, kept
// as their positions in that list (shared, not copied), and the row drawn as selected. The
// rows are replaced as a whole on every render; moving the selection repaints only the two
// rows involved.
class QuickLinkLauncherModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Lists the links of `items` that the chip `category` and the search `query` keep.
    void setItems(const QList<QuickLinkItem>& items, const QString& category, const QString& query);
    int count() const { return static_cast<int>(shown_.size()); }
    const QuickLinkItem& item(int row) const { return items_.at(shown_.at(row)); }

    // -1 for none.
    void setSelectedRow(int row);
    int selectedRow() const { return selected_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<QuickLinkItem> items_;
    QList<qsizetype> shown_;
    int selected_ = -1;
};

} // namespace qm
