#pragma once

#include <QWidget>

namespace qm {

class AppCoordinator;
class PermissionsStatusListView;

// The permission list under its title; the grants are polled every 1.5 s while the page
// is on screen, and only then.
class PermissionsPage final : public QWidget {
    Q_OBJECT

public:
    explicit PermissionsPage(AppCoordinator& coordinator, QWidget* parent = nullptr);
    ~PermissionsPage() override;

    PermissionsStatusListView* list() const { return list_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AppCoordinator& coordinator_;
    PermissionsStatusListView* list_;
};

} // namespace qm
