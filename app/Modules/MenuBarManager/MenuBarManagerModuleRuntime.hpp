#pragma once

#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/Modules/MenuBarManager/ContinuousTimer.hpp"

#include <QList>
#include <QTimer>
#include <chrono>
#include <memory>

class QMenu;
class QSystemTrayIcon;

namespace qm {

class ModuleContext;
struct AppSettings;

// Tray tidying: a chevron and a separator of ours in the system tray. Collapsing hides
// the other applications' icons on the far side of the separator from the chevron
// (through the platform's TrayHider, which records them so that a crash is undone at
// the next start); expanding shows them again. Our own icons are never hidden. On a
// tray that says nowhere where icons sit (StatusNotifierItem) collapsing only flips the
// state. An automatic collapse follows each expand after a delay counted on a clock
// that includes suspend. Main thread only.
class MenuBarManagerModuleRuntime final : public ModuleRuntimeProtocol {
    Q_OBJECT
public:
    static inline const QString legacyAutoCollapseKey = QStringLiteral("com.quillmoor.menubar.autoCollapseSeconds.v1");
    static inline const QString legacyStartCollapsedKey = QStringLiteral("com.quillmoor.menubar.startCollapsed.v1");
    static constexpr double refusalToastSeconds = 3.0;

    struct AutoCollapseOption {
        std::int64_t seconds; // 0: off
    };
    static const QList<AutoCollapseOption>& autoCollapseOptions();

    struct Options {
        // The length of one of the auto-collapse delay's seconds.
        std::chrono::milliseconds second{1000};
        // While our icons are not yet in the tray, hiding is tried again this often.
        std::chrono::milliseconds dockRetryInterval{250};
        int dockRetries = 40;
    };

    // The context outlives the runtime. Icons a crashed run left hidden are shown here.
    explicit MenuBarManagerModuleRuntime(ModuleContext& context, QObject* parent = nullptr);
    MenuBarManagerModuleRuntime(ModuleContext& context, Options options, QObject* parent = nullptr);
    ~MenuBarManagerModuleRuntime() override;

    // --- the module contract
    ModuleID moduleID() const override { return ModuleID::menubar; }
    bool isRunning() const override { return isRunning_; }
    std::optional<ControlCenterModuleState> controlCenterState() const override;
    void start() override;
    void stop() override;
    void reloadConfiguration() override;
    // Collapses when expanded, expands when collapsed.
    void triggerPrimaryAction() override;
    std::unique_ptr<QWidget> makeSettingsView() override;
    QList<CommandPaletteItem> commandPaletteItems(const QString& query) override;

    // --- state
    bool isCollapsed() const { return isCollapsed_; }
    std::int64_t autoCollapseSeconds() const { return autoCollapseSeconds_; }
    bool startCollapsedOnLaunch() const { return startCollapsedOnLaunch_; }
    // Each assignment is stored, also of the current value; the delay starts again.
    void setAutoCollapseSeconds(std::int64_t seconds);
    void setStartCollapsedOnLaunch(bool collapsed);
    void setCollapsed(bool collapsed);
    bool isAutoCollapsePending() const { return autoCollapseTimer_.isActive(); }
    // Whether this tray lets other applications' icons be hidden (known while running).
    bool canHideIcons() const;

    // --- parts, for tests
    QSystemTrayIcon* toggleItem() const { return toggleItem_.get(); }
    QSystemTrayIcon* separatorItem() const { return separatorItem_.get(); }
    QMenu* contextMenu() const { return menu_.get(); }
    ModuleContext& context() const { return context_; }

signals:
    void isRunningChanged(bool running);
    void isCollapsedChanged(bool collapsed);
    void autoCollapseSecondsChanged(std::int64_t seconds);
    void startCollapsedOnLaunchChanged(bool collapsed);

private:
    void setRunning(bool running);
    void setCollapsedValue(bool collapsed);
    void loadPreferences();
    // Takes the preferences of `settings` as they are, storing nothing.
    void showPreferences(const AppSettings& settings);
    void persistPreferences();
    void setupStatusItems();
    void teardownStatusItems();
    void applyStatusItemPresentation();
    // Hides the icons beyond the separator, now and whenever the tray changes while
    // collapsed; false when that failed and the collapse is undone.
    bool hideForeignIcons();
    void stopFollowingTray();
    void retryHidingAfterDocking();
    void verifyToggleRemainsVisibleAfterCollapse();
    void scheduleAutoCollapseIfNeeded();
    void showRefusal(const QString& message);
    QString moduleTitle() const;

    ModuleContext& context_;
    Options options_;
    bool isRunning_ = false;
    bool isCollapsed_ = false;
    std::int64_t autoCollapseSeconds_ = 0;
    bool startCollapsedOnLaunch_ = false;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> toggleItem_;
    std::unique_ptr<QSystemTrayIcon> separatorItem_;
    ContinuousTimer autoCollapseTimer_;
    QTimer dockRetryTimer_;
    int dockRetriesLeft_ = 0;
    bool followingTray_ = false;
};

} // namespace qm
