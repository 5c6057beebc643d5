#pragma once

#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;

namespace qm {

class LocalizationManager;

class FileShelfIcons;
class FileShelfItemsModel;
class FileShelfStore;
class QuietLabel;
class ShelfDragSourceView;
class ShelfItemList;

// The content of the shelf panel (340 x 380): a header with the title and the counters,
// then either the empty drop zone or the list of staged items with a footer for clearing
// and for dragging everything out at once. It follows the store; drops are taken by the
// panel around it, the tray only shows the drop highlight. The list draws only the rows
// on screen, whatever the number of items; hidden, the tray lets go of the icons it read.
class FileShelfTrayView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int trayWidth = 340;
    static constexpr int trayHeight = 380;

    // `texts` (the tray's language) outlives the view.
    FileShelfTrayView(FileShelfStore& store, const LocalizationManager& texts, QWidget* parent = nullptr);

    std::function<void(std::optional<QUuid>)> onQuickLook;
    std::function<void()> onAddFilesPicker;
    std::function<void(QUuid)> onRemoveItem;
    std::function<void()> onClearAll;
    std::function<void()> onClose;

    // --- parts, for tests
    QString headerLine() const;
    bool showsEmptyZone() const;
    int rowCount() const;
    ShelfItemList* list() const { return list_; }
    QAbstractButton* addButton() const { return addButton_; }
    QAbstractButton* closeButton() const { return closeButton_; }
    QAbstractButton* chooseFilesButton() const { return chooseFilesButton_; }
    QAbstractButton* clearAllButton() const { return clearAllButton_; }
    ShelfDragSourceView* dragAllHandle() const { return dragAll_; }
    QString dragAllText() const;
    // The outer border's width now: 2 while a drag hovers, else 1.
    double borderWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildEmptyZone();
    QWidget* buildListPage();
    void followCount();
    void updateCounters();
    void updateDropTarget();

    FileShelfStore& store_;
    QuietLabel* headerLine_ = nullptr;
    QAbstractButton* addButton_ = nullptr;
    QAbstractButton* closeButton_ = nullptr;
    QWidget* emptyZone_ = nullptr;
    QWidget* emptyCard_ = nullptr;
    QAbstractButton* chooseFilesButton_ = nullptr;
    QWidget* listPage_ = nullptr;
    FileShelfIcons* icons_ = nullptr;
    FileShelfItemsModel* model_ = nullptr;
    ShelfItemList* list_ = nullptr;
    QAbstractButton* clearAllButton_ = nullptr;
    ShelfDragSourceView* dragAll_ = nullptr;
    QWidget* border_ = nullptr;
    const LocalizationManager& texts_;
};

} // namespace qm
