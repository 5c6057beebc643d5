#pragma once

#include "app/UI/DesignSystem/ItemListLayout.hpp"

namespace qm {

// A field and the buttons that go with it: the first item takes what the row leaves, the
// others keep their own size and follow it `spacing` apart. When the row would leave the
// first item less than the width it asks for (a field: its whole placeholder), the others
// go to a line of their own under it, at the trailing edge. A first item whose height
// follows its width (a wrapping title) gets the height its width needs. Follows the
// parent's layout direction.
class FieldRowLayout final : public ItemListLayout {
public:
    explicit FieldRowLayout(int spacing, QWidget* parent = nullptr);

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int arrange(const QRect& rect, bool apply) const override;
    // The width of every item after the first, with the spacing before each.
    int trailingWidth() const;
    int trailingHeight() const;

    int spacing_;
};

} // namespace qm
