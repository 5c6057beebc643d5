#pragma once

#include "app/App/CommandPaletteItem.hpp"
#include "app/App/CommandPaletteRowList.hpp"

#include <QAbstractListModel>

namespace qm {

// The palette's current rows and which one the keyboard highlights. Rows are replaced as
// a whole on every render; moving the highlight only repaints the two rows involved. A
// row is built when asked for (the list shows a screenful), its texts cut to what it
// shows.
class CommandPaletteModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        ItemRole = Qt::UserRole + 1,
        HighlightedRole
    };

    using QAbstractListModel::QAbstractListModel;

    void setRows(CommandPaletteRowList rows);
    const CommandPaletteRowList& rows() const { return rows_; }
    int count() const { return static_cast<int>(rows_.size()); }
    // Row `row`, made now.
    CommandPaletteItem item(int row) const;
    // Without making the row.
    bool hasSubtitle(int row) const { return rows_.hasSubtitle(row); }

    // -1 for none.
    void setHighlightedRow(int row);
    int highlightedRow() const { return highlighted_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    CommandPaletteRowList rows_;
    int highlighted_ = -1;
};

} // namespace qm
