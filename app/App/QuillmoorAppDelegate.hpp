#pragma once

#include "app/App/FloatingPanelConfiguration.hpp"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

class QWidget;

namespace qm {

class AppCoordinator;
class ControlCenterPopoverWindow;
class FloatingPanelController;
class StatusItem;
class SystemLifecycleObserver;

// Turns the coordinator into a running tray application and owns every surface of the
// shell: the tray icon, the control-centre popover, the command-palette panel, and the
// settings and onboarding windows (made on first show, then reused).
class QuillmoorAppDelegate final : public QObject {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 356;
    static constexpr int popoverHeight = 480;
    static constexpr int paletteWidth = 620;
    static constexpr int paletteHeight = 420;
    static constexpr double paletteVerticalRatio = 0.6;
    static constexpr int onboardingWidth = 560;
    static constexpr int onboardingHeight = 460; // at least; longer texts make it taller
    // The panel that holds the command palette.
    static FloatingPanelConfiguration commandPaletteConfiguration();

    // The coordinator must outlive the delegate.
    explicit QuillmoorAppDelegate(AppCoordinator& coordinator, QObject* parent = nullptr);
    ~QuillmoorAppDelegate() override;

    // The tray icon alone, shown at once: start-up shows it before anything else is made
    // (it needs only the application object) and hands it to the delegate. The one the
    // launcher already put up when it did, else Qt's.
    static std::unique_ptr<StatusItem> makeStatusItem();
    // Takes over the icon start-up showed; without one, applicationDidFinishLaunching
    // makes its own.
    void adoptStatusItem(std::unique_ptr<StatusItem> item);
    // Once, when the event loop runs: tray icon (unless shown already), popover, palette,
    // callbacks, observers, modules and the palette hot key, then onboarding on a first run.
    void applicationDidFinishLaunching();
    // Once, before the process exits: observers removed, every module stopped and every
    // hot key released.
    void applicationWillTerminate();

    void toggleControlCenterPopover();
    void toggleCommandPalette();
    void showSettingsWindow();
    void showOnboardingWindow();

    StatusItem* statusItem() const { return statusItem_; }
    QWidget* controlCenterPopover() const;
    FloatingPanelController* commandPalettePanel() const { return commandPalettePanel_.get(); }
    QWidget* settingsWindow() const { return settingsWindow_; }
    QWidget* onboardingWindow() const { return onboardingWindow_; }
    SystemLifecycleObserver* lifecycleObserver() const { return lifecycle_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showStatusItem();
    void setupControlCenterPopover();
    void setupCommandPalettePanel();
    void wireCoordinatorCallbacks();
    void installSystemLifecycleObservers();
    void observeLanguageTitleUpdates();
    void retitleWindows();
    void fitOnboardingWindow();
    void closeControlCenterPopover();
    void placeControlCenterPopover();

    AppCoordinator& coordinator_;
    StatusItem* statusItem_ = nullptr;
    ControlCenterPopoverWindow* controlCenterPopover_ = nullptr;
    std::unique_ptr<FloatingPanelController> commandPalettePanel_;
    QPointer<QWidget> settingsWindow_;
    QPointer<QWidget> onboardingWindow_;
    std::unique_ptr<SystemLifecycleObserver> lifecycle_;
    bool terminated_ = false;
};

} // namespace qm
