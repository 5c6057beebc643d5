#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qm {

class AppCoordinator;

// The control centre's content: the palette and settings buttons and one tile per
// enabled module, rebuilt when the enabled set, the shortcuts or the language change.
class ControlCenterPopover final : public QWidget {
    Q_OBJECT

public:
    explicit ControlCenterPopover(AppCoordinator& coordinator, QWidget* parent = nullptr);

    QPushButton* paletteButton() const { return paletteButton_; }
    QPushButton* settingsButton() const { return settingsButton_; }

private:
    void rebuild();

    AppCoordinator& coordinator_;
    QLabel* title_ = nullptr;
    QPushButton* paletteButton_ = nullptr;
    QPushButton* settingsButton_ = nullptr;
    QWidget* tiles_ = nullptr;
    QVBoxLayout* tilesLayout_ = nullptr;
};

} // namespace qm
