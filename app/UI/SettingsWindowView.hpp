#pragma once

#include "app/App/SettingsDestination.hpp"

#include <QWidget>
#include <vector>

class QListWidget;
class QScrollArea;

namespace qm {

class AppCoordinator;

// The settings window's content: a sidebar of pages bound to the coordinator's selected
// destination and the selected page (overview, general, permissions or a module).
class SettingsWindowView final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsWindowView(AppCoordinator& coordinator, QWidget* parent = nullptr);

    QListWidget* sidebar() const { return sidebar_; }
    QWidget* currentPage() const;

private:
    void fillSidebar();
    void showDestination();
    QWidget* makeOverviewPage();
    QWidget* makeGeneralPage();
    QWidget* makePermissionsPage();
    QWidget* makeModulePage(ModuleID id);

    AppCoordinator& coordinator_;
    QListWidget* sidebar_ = nullptr;
    QScrollArea* pageArea_ = nullptr;
    std::vector<SettingsDestination> entries_;
};

} // namespace qm
