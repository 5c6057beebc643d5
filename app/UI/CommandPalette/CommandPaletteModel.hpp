#pragma once

#include "app/App/CommandPaletteItem.hpp"

#include <QAbstractListModel>
#include <QList>

namespace qm {

// The palette's current rows and which one the keyboard highlights. Rows are replaced as
// a whole on every render; moving the highlight only repaints the two rows involved.
class CommandPaletteModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        ItemRole = Qt::UserRole + 1,
        HighlightedRole
    };

    using QAbstractListModel::QAbstractListModel;

    void setItems(QList<CommandPaletteItem> items);
    const QList<CommandPaletteItem>& items() const { return items_; }
    const CommandPaletteItem& item(int row) const { return items_.at(row); }

    // -1 for none.
    void setHighlightedRow(int row);
    int highlightedRow() const { return highlighted_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<CommandPaletteItem> items_;
    int highlighted_ = -1;
};

} // namespace qm
