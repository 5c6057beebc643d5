/*
 * Shows a tray icon through QSystemTrayIcon and turns clicks on it into the activated signal of
 * StatusItem.
 */
#include "app/App/QtStatusItem.hpp"

#include "app/UI/DesignSystem/TrayIconArt.hpp"
#include "core/Brand/AppBrand.hpp"

#include <QSystemTrayIcon>

namespace qm {

QtStatusItem::QtStatusItem(QObject* parent) : StatusItem(parent), icon_(std::make_unique<QSystemTrayIcon>())
{
    icon_->setIcon(TrayIconArt::programIcon());
    icon_->setToolTip(AppBrand::displayName);
    // A plain click arrives as Trigger and a context-menu request as Context; the double-click and
    // middle-click reasons emit nothing.
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
            emit activated();
    });
    icon_->show();
}

QtStatusItem::~QtStatusItem() = default;

QRect QtStatusItem::geometry() const { return icon_->geometry(); }

} // namespace qm
