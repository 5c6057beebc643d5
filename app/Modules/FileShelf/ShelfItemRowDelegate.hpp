#pragma once

#include "app/UI/DesignSystem/PaintCache.hpp"
#include "app/UI/DesignSystem/WholeText.hpp"

#include <QColor>
#include <QRectF>
#include <QStyledItemDelegate>
#include <array>
#include <cstdint>
#include <utility>

namespace qm {

// Draws one staged item of the shelf's list (FileShelfItemsModel) as a row: a rounded
// card (the accent's faint fill when selected, the hover fill under the pointer), the
// item's icon fitted into 28 points, its name (shortened in the middle) over its size, and
// at the trailing edge an eye to preview it and a cross to remove it. Mirrored for right
// to left. The list (ShelfItemList) tells clicks apart by the same parts.
class ShelfItemRowDelegate final : public QStyledItemDelegate, public WholeTextRows {
    Q_OBJECT
public:
    enum class Part : std::uint8_t {
        none,
        content, // icon, name and size: a click selects, a drag carries the file out
        quickLook,
        remove,
    };

    // Between two rows.
    static constexpr int rowGap = 6;
    static int rowHeight();
    // Where each part of the row drawn in `rect` (its gap below included) lies.
    struct Parts {
        QRectF row;
        QRectF icon;
        QRectF text;
        QRectF quickLook;
        QRectF remove;
    };
    static Parts parts(const QRect& rect, Qt::LayoutDirection direction);
    static Part partAt(const QRect& rect, Qt::LayoutDirection direction, QPointF at);
    // The name as the row draws it in `width`.
    static QString shownName(const QString& name, double width);

    using QStyledItemDelegate::QStyledItemDelegate;

    // The button held down, drawn pressed (row -1 for none).
    void setPressed(int row, Part part);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QList<WholeText> wholeTexts(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintCard(QPainter& painter, const QRectF& row, const QPalette& palette, int state) const;

    int pressedRow_ = -1;
    Part pressedPart_ = Part::none;
    // Every row is as large: one picture of the card a state (plain, hovered, selected).
    mutable std::array<PaintCache<std::pair<QColor, QColor>>, 3> cards_;
};

} // namespace qm
