#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

namespace qm {

class AppCoordinator;

// The first-run window's content: a welcome and the start button, which completes
// onboarding and then runs `onComplete`.
class OnboardingPermissionsView final : public QWidget {
    Q_OBJECT

public:
    OnboardingPermissionsView(AppCoordinator& coordinator, std::function<void()> onComplete, QWidget* parent = nullptr);

    QPushButton* startButton() const { return start_; }

private:
    AppCoordinator& coordinator_;
    std::function<void()> onComplete_;
    QPushButton* start_ = nullptr;
};

} // namespace qm
