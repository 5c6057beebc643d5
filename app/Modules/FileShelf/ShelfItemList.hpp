#pragma once

#include "app/Modules/FileShelf/ShelfDrag.hpp"
#include "app/Modules/FileShelf/ShelfDragGesture.hpp"
#include "app/Modules/FileShelf/ShelfItemRowDelegate.hpp"
#include "app/UI/DesignSystem/QuietListView.hpp"

#include <functional>

namespace qm {

class FileShelfItemsModel;

// The shelf's list of staged items: painted rows (ShelfItemRowDelegate) of which only
// those on screen are drawn, scrolled with a slim bar. Each row answers as a row of
// controls would: a click selects it, a drag from it carries its one file out (as a
// copy), its eye previews it and its cross removes it; the buttons show their tool tips
// and the pointing hand.
class ShelfItemList final : public QuietListView {
    Q_OBJECT
public:
    // The model outlives the list.
    ShelfItemList(FileShelfItemsModel& model, const QString& quickLookTip, const QString& removeTip,
                  QWidget* parent = nullptr);

    std::function<void(int row)> onSelect;
    std::function<void(int row)> onQuickLook;
    std::function<void(int row)> onRemove;
    // Runs the platform drag; the default copies the files (ShelfDrag::run).
    std::function<void(const ShelfDrag&)> performDrag;

    // Where a row is drawn in the list's viewport (empty when it is not on screen).
    QRect rowRect(int row) const;
    // The row's name as drawn.
    QString shownName(int row) const;
    ShelfItemRowDelegate::Part partAt(QPoint viewportPoint, int* row = nullptr) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void setPressed(int row, ShelfItemRowDelegate::Part part);
    void dragRowOut(int row);

    FileShelfItemsModel& model_;
    ShelfItemRowDelegate* delegate_;
    QString quickLookTip_;
    QString removeTip_;
    ShelfDragGesture gesture_;
    int pressedRow_ = -1;
    ShelfItemRowDelegate::Part pressedPart_ = ShelfItemRowDelegate::Part::none;
};

} // namespace qm
