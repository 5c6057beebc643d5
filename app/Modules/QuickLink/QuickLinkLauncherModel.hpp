#pragma once

#include "core/Storage/QuickLinkItem.hpp"

#include <QAbstractListModel>
#include <QList>

namespace qm {

// The launcher's filtered links and the row drawn as selected. The list is replaced as a
// whole on every render; moving the selection repaints only the two rows involved.
class QuickLinkLauncherModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setItems(QList<QuickLinkItem> items);
    const QList<QuickLinkItem>& items() const { return items_; }
    const QuickLinkItem& item(int row) const { return items_.at(row); }

    // -1 for none.
    void setSelectedRow(int row);
    int selectedRow() const { return selected_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<QuickLinkItem> items_;
    int selected_ = -1;
};

} // namespace qm
