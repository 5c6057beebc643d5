#pragma once

#include <QStyledItemDelegate>

namespace qm {

// Draws the sidebar's rows: fixed pages (accent symbol, medium title), category headers,
// and module rows whose symbol, title and status dot show whether the module is enabled.
class SettingsSidebarDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace qm
