/*
 * Shows the permission list and ties the polling of grants to the page's visibility. The page
 * passes itself as the owner to startPolling and stopPolling, so each start must be matched by a
 * stop with the same pointer.
 */
#include "app/UI/Settings/PermissionsPage.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/PermissionsStatusListView.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QVBoxLayout>

namespace qm {

PermissionsPage::PermissionsPage(AppCoordinator& coordinator, QWidget* parent)
    : QWidget(parent), coordinator_(coordinator), list_(new PermissionsStatusListView(coordinator, this))
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(14);
    page->addWidget(new QuietLabel(coordinator.localization().string(QStringLiteral("ui.permissions.title")), 20,
                                   QFont::DemiBold, &QuietAppearance::primary, this));
    page->addWidget(list_);
}

// Needed besides hideEvent: once this destructor has finished, a hide during ~QWidget no longer
// reaches the override, and the manager would keep a dead owner.
PermissionsPage::~PermissionsPage() { coordinator_.permissionManager().stopPolling(this); }

void PermissionsPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    PermissionManager& permissions = coordinator_.permissionManager();
    // Refreshed at once, so the list need not wait 1.5 s for current grants.
    permissions.refreshStatus();
    permissions.startPolling(1.5, this);
}

void PermissionsPage::hideEvent(QHideEvent* event)
{
    coordinator_.permissionManager().stopPolling(this);
    QWidget::hideEvent(event);
}

} // namespace qm
