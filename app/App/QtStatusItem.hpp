#pragma once

#include "app/App/StatusItem.hpp"

#include <memory>

namespace qm {

// The icon as Qt's tray icon: the program's art and name, no context menu.
class QtStatusItem final : public StatusItem {
    Q_OBJECT

public:
    // Shown at once.
    explicit QtStatusItem(QObject* parent = nullptr);
    ~QtStatusItem() override;

    QRect geometry() const override;
    QSystemTrayIcon* trayIcon() const override { return icon_.get(); }

private:
    std::unique_ptr<QSystemTrayIcon> icon_;
};

} // namespace qm
