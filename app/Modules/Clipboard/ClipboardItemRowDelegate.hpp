#pragma once

#include "app/UI/DesignSystem/PaintCache.hpp"
#include "app/UI/DesignSystem/WholeText.hpp"

#include <QColor>
#include <QStyledItemDelegate>
#include <QUuid>
#include <optional>

namespace qm {

class ClipboardHistoryModel;
class ClipboardImageLoader;

// Draws one history row: the kind's icon, the image's thumbnail or the colour's swatch; the
// title over the subtitle; and the pin button while the row is pinned or under the
// pointer. The selected look wins over the hover look. An entry's own text is elided at the
// row's edge; what the program says of it (its kind, its size) is meant to fit.
class ClipboardItemRowDelegate final : public QStyledItemDelegate, public WholeTextRows {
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
    QList<WholeText> wholeTexts(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct RowTexts {
        WholeText title;
        WholeText subtitle;
    };
    // Where a row draws its title and subtitle; the pin button, when shown, takes room.
    RowTexts rowTexts(const QStyleOptionViewItem& option, const QModelIndex& index, bool showsPin) const;
    void paintIcon(QPainter& painter, const QRectF& box, int row, const QPalette& palette, qreal dpr) const;

    const ClipboardHistoryModel& model_;
    ClipboardImageLoader& images_;
    std::optional<QUuid> selectedID_;
    // The selected row's and the hovered row's shapes, by accent and hover colour.
    mutable PaintCache<QColor> selectedShape_;
    mutable PaintCache<QColor> hoveredShape_;
};

} // namespace qm
