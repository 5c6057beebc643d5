#pragma once

#include "app/UI/DesignSystem/ItemListLayout.hpp"

namespace qm {

// Lays its items out in rows, starting a new row when the next item would not fit, so
// every item keeps its full size. Follows the parent's layout direction.
class FlowLayout final : public ItemListLayout {
public:
    FlowLayout(int horizontalSpacing, int verticalSpacing, QWidget* parent = nullptr);

    Qt::Orientations expandingDirections() const override { return {}; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;

    // The height of one row: the tallest item.
    int rowHeight() const;

    // Places items one after another as the layout does: in rows `width` wide and
    // `rowHeight` high from the top left (mirrored for right to left), each centred in its
    // row, a new row begun when the next item would not fit. A value; one item at a time,
    // so that a long list can be placed only as far as it is looked at.
    class Placer {
    public:
        Placer(int width, int rowHeight, int horizontalSpacing, int verticalSpacing, bool rightToLeft)
            : width_(width)
            , rowHeight_(rowHeight)
            , horizontalSpacing_(horizontalSpacing)
            , verticalSpacing_(verticalSpacing)
            , rightToLeft_(rightToLeft)
        { }
        // The box of the next item.
        QRect place(QSize size);
        // What the rows take so far.
        int height() const { return placed_ ? y_ + rowHeight_ : 0; }
        // The rows begun so far.
        int rows() const { return placed_ ? y_ / (rowHeight_ + verticalSpacing_) + 1 : 0; }

    private:
        int width_;
        int rowHeight_;
        int horizontalSpacing_;
        int verticalSpacing_;
        bool rightToLeft_;
        int x_ = 0;
        int y_ = 0;
        bool placed_ = false;
    };

private:
    int arrange(const QRect& rect, bool apply) const override;

    int horizontalSpacing_;
    int verticalSpacing_;
};

} // namespace qm
