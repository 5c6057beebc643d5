#pragma once

#include "app/UI/ControlCenter/ControlTileModel.hpp"
#include "app/UI/DesignSystem/GlassBackground.hpp"

#include <QList>
#include <QMetaObject>

class QGridLayout;
class QScrollArea;
class QVBoxLayout;

namespace qm {

class AppCoordinator;
class CompactActionTile;
class ModuleSectionHost;
class QuickControlTile;
class QuietButton;
class QuietEmptyState;
class QuietLabel;

// The control centre under the tray icon: the product header with the palette and
// settings buttons; the modules' own top sections (the One Thing), the module tiles, the
// modules' own bottom sections (quick links, recent clipboard items), or an invitation
// to enable modules; and the module count with Quit. Everything shown is read from the
// coordinator and the runtimes; every control calls the coordinator or a module runtime,
// closing the popover first when it starts something outside it.
class ControlCenterPopover final : public GlassBackground {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 356;
    static constexpr int scrollMaxHeight = 460;

    explicit ControlCenterPopover(AppCoordinator& coordinator, QWidget* parent = nullptr);
    ~ControlCenterPopover() override;

    QuietButton* paletteButton() const { return paletteButton_; }
    QuietButton* settingsButton() const { return settingsButton_; }
    QuietButton* quitButton() const { return quitButton_; }
    QuietLabel* moduleCount() const { return count_; }
    const QList<QuickControlTile*>& quickTiles() const { return quickTiles_; }
    const QList<CompactActionTile*>& actionTiles() const { return actionTiles_; }
    // The section a module gave for the control centre, if any.
    QWidget* moduleSection(ModuleID id) const;
    QuietEmptyState* invitation() const { return invitation_; }
    QScrollArea* scrollArea() const { return scroll_; }

    // Redraws every section from the coordinator (also run by every change it observes).
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshTiles();
    void refreshSections();
    void applyTexts();
    void fitMarginsToBar();
    void watchRuntimes();
    void rebuildSections();
    void tapTile(ModuleID id);

    AppCoordinator& coordinator_;
    QuietLabel* appName_;
    QuietLabel* subtitle_;
    QuietButton* paletteButton_;
    QuietButton* settingsButton_;
    QScrollArea* scroll_;
    QWidget* topSections_;
    QWidget* quickGrid_;
    QGridLayout* quickLayout_;
    QWidget* actionGrid_;
    QGridLayout* actionLayout_;
    QList<QuickControlTile*> quickTiles_;
    QList<CompactActionTile*> actionTiles_;
    QWidget* bottomSections_;
    QList<ModuleSectionHost*> sections_;
    QVBoxLayout* sectionsLayout_ = nullptr; // the scrolled column
    QuietEmptyState* invitation_;
    QuietLabel* count_;
    QuietButton* quitButton_;
    QList<QMetaObject::Connection> runtimeWatches_;
};

} // namespace qm
