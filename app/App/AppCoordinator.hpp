#pragma once

#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/App/SettingsDestination.hpp"
#include "core/Engines/HotkeyDescriptor.hpp"
#include "core/Engines/QuickLinkResolver.hpp"
#include "core/I18n/AppLanguage.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleID.hpp"
#include "core/Storage/AppSettings.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/ClipboardItem.hpp"
#include "core/Storage/OneThingState.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/QuickLinkItem.hpp"
#include "core/Storage/QuillmoorBackup.hpp"
#include "core/Storage/StorageError.hpp"
#include "platform/FileDialogs.hpp"
#include "platform/PlatformServices.hpp"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

class HotkeyManager;
class MathCurrencyEngine;
class ModuleRegistry;
class PermissionManager;
class SoftWarningToastManager;

// The one application-wide object of the shell: owns every core and shell service, the
// module runtimes and the state that the popover, the palette and the windows show.
// Main thread only. Every observable property has one `...Changed` signal, emitted
// only when a write really changes the value.
class AppCoordinator final : public QObject {
    Q_OBJECT

public:
    // Builds the concrete runtime of a module, or nullptr when the module has none
    // (it then gets a stub).
    using RuntimeFactory = std::function<std::unique_ptr<ModuleRuntimeProtocol>(ModuleID, AppCoordinator&)>;

    struct Dependencies {
        std::unique_ptr<PortableStorage> storage;
        std::unique_ptr<ClipboardDB> clipboardDB; // null when the database could not be opened
        PlatformServices platform;
        std::unique_ptr<FileDialogs> fileDialogs;
        // Language tags for a "system" language choice; empty = the system's own list.
        LocalizationManager::PreferredLanguagesProvider preferredLanguages;
        // Empty = the modules' own runtimes.
        RuntimeFactory runtimeFactory;
    };

    static inline const QString onboardingCompletedKey = QStringLiteral("com.quillmoor.onboarding.completed.v1");
    static inline const QString commandPaletteHotkeyID = QStringLiteral("global.commandPalette");
    static QString moduleHotkeyID(ModuleID id); // "module.<raw value>"

    // Modules whose runtimes are built in the first and in the second batch, in order.
    static const std::vector<ModuleID>& firstRuntimeBatch();
    static const std::vector<ModuleID>& secondRuntimeBatch();
    // The modules' own runtimes (none of them is a stub).
    static std::unique_ptr<ModuleRuntimeProtocol> makeConcreteModuleRuntime(ModuleID id, AppCoordinator& coordinator);

    explicit AppCoordinator(Dependencies dependencies, QObject* parent = nullptr);
    ~AppCoordinator() override;
    AppCoordinator(const AppCoordinator&) = delete;
    AppCoordinator& operator=(const AppCoordinator&) = delete;

    // --- services
    PortableStorage& storage() { return *storage_; }
    // For a database that was still opening when the coordinator was built: taken only
    // while there is none; the recent items are then read from it.
    void attachClipboardDatabase(std::unique_ptr<ClipboardDB> database);
    ClipboardDB* clipboardDB() { return clipboardDB_.get(); }
    LocalizationManager& localization() { return *localization_; }
    ModuleRegistry& moduleRegistry() { return *moduleRegistry_; }
    MathCurrencyEngine& mathEngine() { return *mathEngine_; }
    const QuickLinkResolver& quickLinkResolver() const { return quickLinkResolver_; }
    HotkeyManager& hotkeyManager() { return *hotkeyManager_; }
    PermissionManager& permissionManager() { return *permissionManager_; }
    SoftWarningToastManager& toastManager() { return *toastManager_; }
    PlatformServices& platform() { return platform_; }

    // --- module runtimes
    // The runtime of `id`; a module without one gets a stub, stored and kept.
    ModuleRuntimeProtocol& runtime(ModuleID id);
    // Every stored runtime, in module order.
    std::vector<ModuleRuntimeProtocol*> runtimes() const;
    // Replaces the runtime of its module (stopping a running predecessor) and starts it
    // when the module is enabled.
    void registerRuntime(std::unique_ptr<ModuleRuntimeProtocol> runtime);
    void startEnabledModules();
    void setModuleEnabled(bool enabled, ModuleID id);
    void enableAllAvailableModules();
    void registerGlobalCommandPaletteHotkey();
    // The stored shortcut text (also an empty one), else the catalogue default.
    QString hotkeyDisplay(ModuleID id) const;
    void refreshControlCenterData();
    void shutdownAllModules();

    // --- actions
    void toggleCommandPalette();
    // An absent destination keeps the page last chosen.
    void openSettings(std::optional<SettingsDestination> destination = std::nullopt);
    void openOnboarding();
    void completeOnboarding();
    void toggleOneThingCompleted();
    bool updateOneThingText(const QString& text);
    void copyToClipboard(const QString& text, bool showHUD);
    void pasteClipboardItem(const ClipboardItem& item);
    void launchQuickLink(const QuickLinkItem& item, const std::optional<QString>& query = std::nullopt);
    void setLanguage(AppLanguage language);
    void reloadCachedSettings();
    void setLaunchAtLogin(bool enabled);
    void exportBackupViaPanel();
    void importBackupViaPanel();
    StorageResult<QuillmoorBackup> applyImportedBackup(const QString& path);
    // An absent descriptor clears the shortcut (stored as the empty text).
    void updateModuleHotkey(ModuleID id, const std::optional<HotkeyDescriptor>& descriptor);

    // --- observable state
    bool isShowingOnboarding() const { return isShowingOnboarding_; }
    bool isShowingCommandPalette() const { return isShowingCommandPalette_; }
    void setShowingCommandPalette(bool showing);
    const std::optional<SettingsDestination>& selectedSettingsDestination() const
    {
        return selectedSettingsDestination_;
    }
    void setSelectedSettingsDestination(std::optional<SettingsDestination> destination);
    const std::optional<QString>& backupStatusMessage() const { return backupStatusMessage_; }
    bool backupStatusIsError() const { return backupStatusIsError_; }
    bool launchAtLogin() const { return launchAtLogin_; }
    // Why the last change of launch at login did not take; absent after a success.
    const std::optional<QString>& launchAtLoginError() const { return launchAtLoginError_; }
    const OneThingState& oneThing() const { return oneThing_; }
    const QList<ClipboardItem>& recentClipboardItems() const { return recentClipboardItems_; }
    const QList<QuickLinkItem>& pinnedQuickLinks() const { return pinnedQuickLinks_; }
    void setPinnedQuickLinks(QList<QuickLinkItem> items);
    bool isKeepAwakeActive() const { return isKeepAwakeActive_; }
    void setKeepAwakeActive(bool active);
    const std::optional<std::int64_t>& keepAwakeRemainingSeconds() const { return keepAwakeRemainingSeconds_; }
    void setKeepAwakeRemainingSeconds(std::optional<std::int64_t> seconds);
    const AppSettings& cachedSettings() const { return cachedSettings_; }

    // Installed by the application delegate; an action whose callback is missing does nothing.
    std::function<void()> onOpenSettings;
    std::function<void()> onOpenOnboarding;
    std::function<void()> onToggleCommandPalette;
    std::function<void()> onCloseControlCenterPopover;

signals:
    void runtimesChanged(); // every write
    void isShowingOnboardingChanged(bool showing);
    void isShowingCommandPaletteChanged(bool showing);
    void selectedSettingsDestinationChanged();
    void backupStatusMessageChanged();
    void backupStatusIsErrorChanged(bool isError);
    void launchAtLoginChanged(bool enabled);
    void launchAtLoginErrorChanged();
    void oneThingChanged();
    void recentClipboardItemsChanged();
    void pinnedQuickLinksChanged();
    void isKeepAwakeActiveChanged(bool active);
    void keepAwakeRemainingSecondsChanged();
    void cachedSettingsChanged();

private:
    void registerConcreteModuleRuntimes(const RuntimeFactory& factory);
    void storeRuntime(std::unique_ptr<ModuleRuntimeProtocol> runtime);
    ModuleRuntimeProtocol* storedRuntime(ModuleID id) const;

    void setShowingOnboarding(bool showing);
    void setBackupStatus(std::optional<QString> message, bool isError);
    void setLaunchAtLoginState(bool enabled, std::optional<QString> error);
    void setOneThing(OneThingState state);
    void saveOneThing();
    void setRecentClipboardItems(QList<ClipboardItem> items);
    void setCachedSettings(AppSettings settings);
    QList<ClipboardItem> fetchRecentClipboardItems();
    // Loads the settings file, lets `change` edit it, stamps, saves, then caches the record.
    void writeSettings(const std::function<void(AppSettings&)>& change);
    // Applies the login item and reads its real state back.
    void applyLoginItem(bool enabled);
    void registerModuleHotkeyHandler(const QString& hotkeyID, const HotkeyDescriptor& descriptor, ModuleID id);
    void registerCommandPaletteHandler(const HotkeyDescriptor& descriptor);
    QString backupsFolder() const;

    // Services, in construction order.
    std::unique_ptr<PortableStorage> storage_;
    std::unique_ptr<ClipboardDB> clipboardDB_;
    PlatformServices platform_;
    std::unique_ptr<FileDialogs> fileDialogs_;
    std::unique_ptr<LocalizationManager> localization_;
    std::unique_ptr<ModuleRegistry> moduleRegistry_;
    std::unique_ptr<MathCurrencyEngine> mathEngine_;
    QuickLinkResolver quickLinkResolver_;
    std::unique_ptr<HotkeyManager> hotkeyManager_;
    std::unique_ptr<PermissionManager> permissionManager_;
    std::unique_ptr<SoftWarningToastManager> toastManager_;

    std::map<ModuleID, std::unique_ptr<ModuleRuntimeProtocol>> runtimes_;

    bool isShowingOnboarding_ = false;
    bool isShowingCommandPalette_ = false;
    std::optional<SettingsDestination> selectedSettingsDestination_ = SettingsDestination::overview();
    std::optional<QString> backupStatusMessage_;
    bool backupStatusIsError_ = false;
    bool launchAtLogin_ = false;
    std::optional<QString> launchAtLoginError_;
    OneThingState oneThing_;
    QList<ClipboardItem> recentClipboardItems_;
    QList<QuickLinkItem> pinnedQuickLinks_;
    bool isKeepAwakeActive_ = false;
    std::optional<std::int64_t> keepAwakeRemainingSeconds_;
    AppSettings cachedSettings_;
};

} // namespace qm
