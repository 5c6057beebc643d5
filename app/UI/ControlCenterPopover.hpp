#pragma once

#include "app/UI/ControlCenter/ControlTileModel.hpp"
#include "app/UI/DesignSystem/GlassBackground.hpp"

#include <QList>
#include <QMetaObject>

class QGridLayout;
class QScrollArea;

namespace qm {

class AppCoordinator;
class CompactActionTile;
class OneThingPill;
class QuickControlTile;
class QuickLinksSection;
class QuietButton;
class QuietEmptyState;
class QuietLabel;
class RecentClipboardSection;

// The control centre under the tray icon: the product header with the palette and
// settings buttons; the One Thing, the module tiles, the quick links and the recent
// clipboard items (or an invitation to enable modules); and the module count with Quit.
// Everything shown is read from the coordinator; every control calls the coordinator or
// a module runtime, closing the popover first when it starts something outside it.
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
    OneThingPill* oneThingPill() const { return oneThing_; }
    const QList<QuickControlTile*>& quickTiles() const { return quickTiles_; }
    const QList<CompactActionTile*>& actionTiles() const { return actionTiles_; }
    QuickLinksSection* quickLinksSection() const { return quickLinks_; }
    RecentClipboardSection* recentClipboardSection() const { return clipboard_; }
    QuietEmptyState* invitation() const { return invitation_; }

    // Redraws every section from the coordinator (also run by every change it observes).
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refreshTiles();
    void refreshSections();
    void applyTexts();
    void watchRuntimes();
    void tapTile(ModuleID id);

    AppCoordinator& coordinator_;
    QuietLabel* appName_;
    QuietLabel* subtitle_;
    QuietButton* paletteButton_;
    QuietButton* settingsButton_;
    QScrollArea* scroll_;
    OneThingPill* oneThing_;
    QWidget* quickGrid_;
    QGridLayout* quickLayout_;
    QWidget* actionGrid_;
    QGridLayout* actionLayout_;
    QList<QuickControlTile*> quickTiles_;
    QList<CompactActionTile*> actionTiles_;
    QuickLinksSection* quickLinks_;
    RecentClipboardSection* clipboard_;
    QuietEmptyState* invitation_;
    QuietLabel* count_;
    QuietButton* quitButton_;
    QList<QMetaObject::Connection> runtimeWatches_;
};

} // namespace qm
