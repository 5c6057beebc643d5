#pragma once

#include "app/App/SettingsDestination.hpp"

#include <QWidget>
#include <optional>

class QListView;
class QScrollArea;
class QSplitter;
class QVBoxLayout;

namespace qm {

class AppCoordinator;
class SettingsSidebarModel;

// The settings window's content: a sidebar of the three fixed pages and every module by
// category, as wide as their titles need within its bounds, and the page of the selection
// beside it. The selection lives in the
// coordinator, so any part of the program can open a page and the window returns to the
// last page when reopened.
class SettingsWindowView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int sidebarMinimumWidth = 220;
    static constexpr int sidebarIdealWidth = 244;
    static constexpr int sidebarMaximumWidth = 280;
    static constexpr int pageMaximumWidth = 740;
    static constexpr QSize openingSize{880, 600};

    explicit SettingsWindowView(AppCoordinator& coordinator, QWidget* parent = nullptr);

    QListView* sidebar() const { return sidebar_; }
    SettingsSidebarModel* sidebarModel() const { return model_; }
    QWidget* currentPage() const { return page_; }
    // The page shown: the selection, or the overview when nothing is selected.
    SettingsDestination shownDestination() const { return shown_; }
    QScrollArea* detail() const { return detail_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void arrangeColumns();
    void showSelection();
    void rebuildPage();
    void applyTexts();
    void fitSidebar();
    void selectFromSidebar();

    AppCoordinator& coordinator_;
    SettingsSidebarModel* model_;
    QListView* sidebar_;
    QSplitter* splitter_;
    QWidget* sidebarHost_ = nullptr;
    QWidget* backdrop_ = nullptr;
    QScrollArea* detail_;
    QWidget* column_;
    QVBoxLayout* columnLayout_;
    QWidget* page_ = nullptr;
    SettingsDestination shown_ = SettingsDestination::overview();
    bool syncing_ = false;
};

} // namespace qm
