#pragma once

#include "app/UI/DesignSystem/WholeText.hpp"

#include <QStyledItemDelegate>

namespace qm {

// Draws the sidebar's rows: fixed pages (accent symbol, medium title), category headers,
// and module rows whose symbol, title and status dot show whether the module is enabled.
// A title longer than its row wraps, and the row grows to hold it.
class SettingsSidebarDelegate final : public QStyledItemDelegate, public WholeTextRows {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The least width of a row at which every title of `model` shows on one line.
    static int oneLineRowWidth(const QAbstractItemModel& model);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QList<WholeText> wholeTexts(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Where a row draws its title, and with which font.
    static WholeText title(const QStyleOptionViewItem& option, const QModelIndex& index);
};

} // namespace qm
