#pragma once

#include <QLayout>
#include <QList>

namespace qm {

// A field and the buttons that go with it: the first item takes what the row leaves, the
// others keep their own size and follow it `spacing` apart. When the row would leave the
// first item less than the width it asks for (a field: its whole placeholder), the others
// go to a line of their own under it, at the trailing edge. Follows the parent's layout
// direction.
class FieldRowLayout final : public QLayout {
public:
    explicit FieldRowLayout(int spacing, QWidget* parent = nullptr);
    ~FieldRowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The width of every item after the first, with the spacing before each.
    int trailingWidth() const;
    int trailingHeight() const;
    // Places the items in `rect` when `apply`; returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int spacing_;
};

} // namespace qm
