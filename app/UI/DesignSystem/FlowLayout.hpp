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

private:
    int arrange(const QRect& rect, bool apply) const override;

    int horizontalSpacing_;
    int verticalSpacing_;
};

} // namespace qm
