#pragma once

#include <QWidget>
#include <functional>

namespace qm {

class AppCoordinator;
class LanguagePicker;
class PermissionsStatusListView;
class QuietButton;
class QuietLabel;

// The first-run window's content: the welcome, the interface language, the permission
// list (kept fresh by polling while shown) and Get Started, which ends the first run.
class OnboardingPermissionsView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int contentWidth = 560;

    OnboardingPermissionsView(AppCoordinator& coordinator, std::function<void()> onComplete, QWidget* parent = nullptr);

    QuietButton* startButton() const { return start_; }
    LanguagePicker* languagePicker() const { return picker_; }
    PermissionsStatusListView* permissionsList() const { return permissions_; }
    QuietLabel* titleLabel() const { return title_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTexts();

    AppCoordinator& coordinator_;
    std::function<void()> onComplete_;
    QuietLabel* title_;
    QuietLabel* subtitle_;
    QuietLabel* languageLabel_;
    LanguagePicker* picker_;
    QuietLabel* permissionsHeading_;
    PermissionsStatusListView* permissions_;
    QuietButton* start_;
};

} // namespace qm
