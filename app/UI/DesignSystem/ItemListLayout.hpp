#pragma once

#include <QLayout>
#include <QList>

namespace qm {

// A layout that owns its items in a list and places them itself, its height following
// its width. Subclasses say only how the items are arranged.
class ItemListLayout : public QLayout {
public:
    explicit ItemListLayout(QWidget* parent = nullptr);
    ~ItemListLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;

protected:
    // Places the items in `rect` when `apply`; returns the height used.
    virtual int arrange(const QRect& rect, bool apply) const = 0;

    const QList<QLayoutItem*>& items() const { return items_; }

private:
    QList<QLayoutItem*> items_;
};

} // namespace qm
