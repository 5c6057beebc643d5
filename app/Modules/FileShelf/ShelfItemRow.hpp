#pragma once

#include "app/Modules/FileShelf/FileShelfItem.hpp"

#include <QWidget>
#include <functional>

class QAbstractButton;

namespace qm {

class LocalizationManager;

class ShelfDragSourceView;

// One staged item in the shelf's list: its icon, its name (shortened in the middle) and
// size, a preview button and a remove button. A click selects it; dragging it carries
// this one file out.
class ShelfItemRow final : public QWidget {
    Q_OBJECT
public:
    // `texts` outlives the row.
    ShelfItemRow(const FileShelfItem& item, const LocalizationManager& texts, QWidget* parent = nullptr);

    std::function<void()> onSelect;
    std::function<void()> onQuickLook;
    std::function<void()> onRemove;

    const QUuid& itemID() const { return itemID_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHovered() const { return hovered_; }
    // The fill for the row's state.
    QColor currentFill() const;

    ShelfDragSourceView* dragSource() const { return dragSource_; }
    QAbstractButton* quickLookButton() const { return quickLook_; }
    QAbstractButton* removeButton() const { return remove_; }
    // The name as painted in the width it has now.
    QString shownName() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QUuid itemID_;
    bool selected_ = false;
    bool hovered_ = false;
    ShelfDragSourceView* dragSource_;
    QAbstractButton* quickLook_;
    QAbstractButton* remove_;
};

} // namespace qm
