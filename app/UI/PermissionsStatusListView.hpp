#pragma once

#include <QWidget>

namespace qm {

class AppCoordinator;
class QuietButton;
class QuietLabel;
class SymbolView;

// The two grants the modules depend on, each as a card with its state and, while it is
// missing, a button that asks for it. Shows and requests only; the hosts refresh and
// poll while the list is on screen.
class PermissionsStatusListView final : public QWidget {
    Q_OBJECT

public:
    explicit PermissionsStatusListView(AppCoordinator& coordinator, QWidget* parent = nullptr);

    struct Card {
        QWidget* card = nullptr;
        SymbolView* icon = nullptr;
        QuietLabel* title = nullptr;
        QuietLabel* description = nullptr;
        QWidget* granted = nullptr;
        QuietLabel* grantedText = nullptr;
        QuietButton* grantButton = nullptr;
    };
    const Card& accessibilityCard() const { return accessibility_; }
    const Card& screenRecordingCard() const { return screenRecording_; }

private:
    Card makeCard(const QString& symbol);
    void refresh();
    void requestAccessibility();
    void requestScreenRecording();

    AppCoordinator& coordinator_;
    Card accessibility_;
    Card screenRecording_;
};

} // namespace qm
