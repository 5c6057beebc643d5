#pragma once

#include <QStyledItemDelegate>

namespace qm {

class CommandPaletteModel;

// Draws one palette row: symbol, title over an optional subtitle, an optional badge at
// the trailing edge, with the highlighted look taking precedence over the hover look.
class PaletteItemDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit PaletteItemDelegate(const CommandPaletteModel& model, QObject* parent = nullptr);

    // Space under each row, between it and the next.
    static constexpr int rowGap = 4;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static int rowHeight(bool hasSubtitle);

private:
    const CommandPaletteModel& model_;
};

} // namespace qm
