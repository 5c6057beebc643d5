#pragma once

#include <QStyledItemDelegate>

namespace qm {

class LocalizationManager;
class QuickLinkInspector;
class QuickLinkLauncherModel;

// Draws one launcher row: the link's file icon or symbol, its title with a "Missing" or
// "{query}" badge, its subtitle, its own shortcut and its category; the selected look
// wins over the hover look.
class QuickLinkLauncherRow final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Space between two rows.
    static constexpr int rowSpacing = 4;

    // All outlive the row.
    QuickLinkLauncherRow(const QuickLinkLauncherModel& model, QuickLinkInspector& inspector,
                         const LocalizationManager& texts, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static int rowHeight();

private:
    const QuickLinkLauncherModel& model_;
    QuickLinkInspector& inspector_;
    const LocalizationManager& texts_;
};

} // namespace qm
