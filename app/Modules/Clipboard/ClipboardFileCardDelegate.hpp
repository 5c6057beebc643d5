#pragma once

#include "app/UI/DesignSystem/PaintCache.hpp"

#include <QColor>
#include <QStyledItemDelegate>
#include <utility>

namespace qm {

// Draws one file of a previewed entry (ClipboardFilesModel) as a card: a rounded card
// surface inset 8 points, the file's icon in a 24-point box, and beside it the file's
// name over its path, each on one line and elided at the card's edge. Mirrored for
// right-to-left.
class ClipboardFileCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Between two cards.
    static constexpr int cardGap = 8;
    static int cardHeight();

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Every card has the same size: one picture of the surface serves them all.
    mutable PaintCache<std::pair<QColor, QColor>> surface_; // fill, border
};

} // namespace qm
