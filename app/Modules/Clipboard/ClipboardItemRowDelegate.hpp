#pragma once

#include "app/UI/DesignSystem/PaintCache.hpp"

#include <QColor>
#include <QStyledItemDelegate>
#include <QUuid>
#include <optional>

namespace qm {

class ClipboardHistoryModel;
class ClipboardImageLoader;

// Draws one history row: the kind's icon, the image's thumbnail or the colour's swatch; the
// title over the subtitle; and the pin button while the row is pinned or under the
// pointer. The selected look wins over the hover look.
class ClipboardItemRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Both outlive the delegate.
    ClipboardItemRowDelegate(const ClipboardHistoryModel& model, ClipboardImageLoader& images,
                             QObject* parent = nullptr);

    static constexpr int rowGap = 4;
    static int rowHeight();

    void setSelectedID(std::optional<QUuid> id) { selectedID_ = id; }
    // The pin button's box in a row of `rowRect` (whether shown or not).
    static QRect pinButtonRect(const QRect& rowRect, Qt::LayoutDirection direction);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintIcon(QPainter& painter, const QRectF& box, int row, const QPalette& palette, qreal dpr) const;

    const ClipboardHistoryModel& model_;
    ClipboardImageLoader& images_;
    std::optional<QUuid> selectedID_;
    // The selected row's and the hovered row's shapes, by accent and hover colour.
    mutable PaintCache<QColor> selectedShape_;
    mutable PaintCache<QColor> hoveredShape_;
};

} // namespace qm
