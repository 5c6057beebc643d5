#pragma once

#include "app/App/AppShellIDs.hpp"
#include "app/App/ClipboardCaptureGate.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/App/SelectionLoan.hpp"
#include "app/App/SettingsDestination.hpp"
#include "core/Engines/HotkeyDescriptor.hpp"
#include "core/Engines/QuickLinkResolver.hpp"
#include "core/I18n/AppLanguage.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleID.hpp"
#include "core/Storage/AppSettings.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/QuillmoorBackup.hpp"
#include "core/Storage/SettingsInEffect.hpp"
#include "core/Storage/StorageError.hpp"
#include "platform/FileDialogs.hpp"
#include "platform/PlatformServices.hpp"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

class ClipboardDB;
class HotkeyManager;
class KeyboardFocusInView;
class MathCurrencyEngine;
class ModuleRegistry;
class PermissionManager;
class PortableStorage;
class QtTranslations;
class SoftWarningToastManager;
class TargetAppTracker;
class ApplicationNames;
class TextFieldReadingEdge;
class WindowTiler;

// The one application-wide object of the shell: owns every core and shell service and
// the module runtimes, starts and stops them with the registry, registers each running
// module's hot key, and keeps what the settings and onboarding windows show. Runtimes
// see it only as their ModuleContext. Main thread only. Every observable property has
// one `...Changed` signal, emitted only when a write really changes the value; the
// application delegate opens windows when the `...Requested` signals ask.
class AppCoordinator final : public ModuleContext {
    Q_OBJECT

public:
    // Builds the runtime of a module, or nullptr when the module has none of its own
    // (it then gets a stub).
    using RuntimeFactory = std::function<std::unique_ptr<ModuleRuntimeProtocol>(ModuleID, ModuleContext&)>;

    struct Dependencies {
        std::unique_ptr<PortableStorage> storage;
        std::unique_ptr<ClipboardDB> clipboardDB; // null when the database could not be opened
        PlatformServices platform;
        std::unique_ptr<FileDialogs> fileDialogs;
        // Language tags for a "system" language choice; empty = the system's own list.
        LocalizationManager::PreferredLanguagesProvider preferredLanguages;
        // Empty = every module gets a stub.
        RuntimeFactory runtimeFactory;
    };

    static inline const QString onboardingCompletedKey = QStringLiteral("com.quillmoor.onboarding.completed.v1");

    explicit AppCoordinator(Dependencies dependencies, QObject* parent = nullptr);
    ~AppCoordinator() override;
    AppCoordinator(const AppCoordinator&) = delete;
    AppCoordinator& operator=(const AppCoordinator&) = delete;

    // --- services (ModuleContext)
    PortableStorage& storage() override { return *storage_; }
    ClipboardDB* clipboardDB() override { return clipboardDB_.get(); }
    LocalizationManager& localization() override { return *localization_; }
    ModuleRegistry& moduleRegistry() override { return *moduleRegistry_; }
    MathCurrencyEngine& mathEngine() override { return *mathEngine_; }
    const QuickLinkResolver& quickLinkResolver() const override { return quickLinkResolver_; }
    HotkeyManager& hotkeyManager() override { return *hotkeyManager_; }
    PermissionManager& permissionManager() override { return *permissionManager_; }
    SoftWarningToastManager& toastManager() override { return *toastManager_; }
    PlatformServices& platform() override { return platform_; }
    FileDialogs& fileDialogs() override { return *fileDialogs_; }
    WindowTiler& windowTiler() override { return *windowTiler_; }
    TargetAppTracker& targetAppTracker() override { return *targetAppTracker_; }
    ApplicationNames& applicationNames() override { return *applicationNames_; }
    ClipboardCaptureGate& clipboardCaptureGate() override { return clipboardCaptureGate_; }
    SelectionLoan* primarySelectionLoan() override { return primarySelectionLoan_.get(); }
    // A file that could not be used as it was found, said in a warning toast once the
    // tray is up; several said at once take their turns, and each waits out, and comes
    // back after, any other message the toast shows.
    void noteStorageProblem(const StorageProblem& problem) override;
    // For a database that was still opening when the coordinator was built: taken only
    // while there is none.
    void attachClipboardDatabase(std::unique_ptr<ClipboardDB> database);

    // --- module runtimes
    // The runtime of `id`; a module without one gets a stub, stored and kept.
    ModuleRuntimeProtocol& runtime(ModuleID id);
    // Every stored runtime, in module order.
    std::vector<ModuleRuntimeProtocol*> runtimes() const;
    // Replaces the runtime of its module (stopping a running predecessor) and starts it
    // when the module is enabled.
    void registerRuntime(std::unique_ptr<ModuleRuntimeProtocol> runtime);
    // At the program's start: every module removes what a killed earlier run left (and the
    // store an export's temporary), then the enabled modules start.
    void launchModules();
    // Starts the enabled modules that are not running (each with its hot key) and stops
    // the disabled ones that are. One toast names the modules whose shortcut was refused.
    void startEnabledModules();
    void setModuleEnabled(bool enabled, ModuleID id);
    void enableAllAvailableModules();
    // The stored shortcut text (also an empty one), else the catalogue default.
    QString hotkeyDisplay(ModuleID id) const override;
    // The palette's shortcut text while the module whose hot key opens it is enabled.
    std::optional<QString> commandPaletteShortcut() const;
    // Asks every module to read again what the control centre shows.
    void refreshControlCenterData();
    // Tells the modules that the machine woke, then refreshes the control centre.
    void noteSystemWake();
    // The program ends: running modules stop, the others end what they still do.
    void shutdownAllModules();

    // --- actions
    void toggleCommandPalette() override;
    void openSettings(std::optional<SettingsDestination> destination = std::nullopt) override;
    void closeControlCenter() override;
    void openOnboarding();
    void completeOnboarding();
    // Ends the program as SIGTERM does, whatever is open: the process entry hears
    // `quitRequested` and stops every module on the way out. While a change could not be
    // saved, the user is asked first, and told which and why (UnsavedChangesBox).
    void quit();
    void copyToClipboard(const QString& text, bool showHUD) override;
    void setLanguage(AppLanguage language);
    void setLaunchAtLogin(bool enabled);
    // The dialogs belong to `owner` (the window asking). The backup is gathered and written
    // beside the UI thread (`isExportingBackup` meanwhile); the status line says how it went.
    void exportBackupViaPanel(QWidget* owner = nullptr);
    // The backup is read and checked beside the UI thread (`isImportingBackup` meanwhile),
    // then put in place and applied on it; the status line says how it went.
    void importBackupViaPanel(QWidget* owner = nullptr);
    StorageResult<QuillmoorBackup> applyImportedBackup(const QString& path);
    // An absent descriptor clears the shortcut: the empty text is stored, shown and kept
    // across starts, and nothing is registered until a shortcut is recorded.
    void updateModuleHotkey(ModuleID id, const std::optional<HotkeyDescriptor>& descriptor);
    // The module's name as the user reads it ("Quick Notes").
    QString moduleTitle(ModuleID id) const;
    bool writeSettings(const std::function<void(AppSettings&)>& change) override;
    bool writeSettingsNow(const std::function<void(AppSettings&)>& change) override;

    // --- observable state
    bool isShowingOnboarding() const { return isShowingOnboarding_; }
    bool isShowingCommandPalette() const override { return isShowingCommandPalette_; }
    void setShowingCommandPalette(bool showing);
    const std::optional<SettingsDestination>& selectedSettingsDestination() const
    {
        return selectedSettingsDestination_;
    }
    void setSelectedSettingsDestination(std::optional<SettingsDestination> destination);
    // The last backup's outcome, in the UI language of the moment.
    std::optional<QString> backupStatusMessage() const;
    bool backupStatusIsError() const { return backupStatusIsError_; }
    bool isImportingBackup() const { return isImportingBackup_; }
    bool isExportingBackup() const { return isExportingBackup_; }
    bool launchAtLogin() const { return launchAtLogin_; }
    // Why the last change of launch at login did not take; absent after a success.
    const std::optional<QString>& launchAtLoginError() const { return launchAtLoginError_; }
    const AppSettings& cachedSettings() const override { return settings_->current(); }

signals:
    void runtimesChanged(); // every write
    void isShowingOnboardingChanged(bool showing);
    void selectedSettingsDestinationChanged();
    void backupStatusMessageChanged();
    void backupStatusIsErrorChanged(bool isError);
    void isImportingBackupChanged(bool importing);
    void isExportingBackupChanged(bool exporting);
    void launchAtLoginChanged(bool enabled);
    void launchAtLoginErrorChanged();

    // What the application delegate does for the shell.
    void settingsWindowRequested();
    void onboardingWindowRequested();
    void commandPaletteToggleRequested();
    void controlCenterCloseRequested();
    void quitRequested();

private:
    void registerModuleRuntimes(const RuntimeFactory& factory);
    void storeRuntime(std::unique_ptr<ModuleRuntimeProtocol> runtime);
    ModuleRuntimeProtocol* storedRuntime(ModuleID id) const;
    void startRuntime(ModuleRuntimeProtocol& runtime);
    void stopRuntime(ModuleRuntimeProtocol& runtime);
    // Takes the module's shortcut (blank or unreadable: none) for its running runtime,
    // and says so when it cannot (unless the page that records it is there to say it):
    // every module's shortcut goes through here.
    void registerModuleHotkey(ModuleRuntimeProtocol& runtime, bool toast = true);
    // A module's own shortcut is not in force: collected while modules register and
    // start (one, at start, at an import), and told in one toast once they have, after
    // anything the modules said themselves while starting.
    void noteUnregisteredHotkey(ModuleID id, const QString& shortcut);
    void beginHotkeyReport();
    void endHotkeyReport();
    void showHotkeyReport(const std::vector<std::pair<ModuleID, QString>>& failures);
    QString hotkeyOwnerName(const QString& registrationID) const;

    void setShowingOnboarding(bool showing);
    // `textOrKey`: an error's text, or the key of a success's text.
    void setBackupStatus(std::optional<QString> textOrKey, bool isError);
    void setImportingBackup(bool importing);
    void setExportingBackup(bool exporting);
    StorageResult<QuillmoorBackup> applyPreparedImport(StorageResult<PortableStorage::PreparedImport> prepared);
    void setLaunchAtLoginState(bool enabled, std::optional<QString> error);
    // Tells of a change that could not be saved, unless the toast still does.
    void noteSave(const PortableStorage::SaveOutcome& outcome);
    // Says that the settings file has no room for a change, which was not made.
    void noteNoRoomForSettings();
    // `change`, and the enabled set the registry holds.
    SettingsInEffect::Change withEnabledModules(const std::function<void(AppSettings&)>& change) const;
    void storageProblemToastChanged();
    void showNextStorageProblem();
    // Applies the autostart entry and reads its real state back.
    void applyAutostart(bool enabled);
    QString backupsFolder() const;

    // What the application's layout direction was before it followed this UI language.
    const Qt::LayoutDirection applicationDirectionBefore_;
    // Services, in construction order.
    std::unique_ptr<PortableStorage> storage_;
    // The settings record in effect: read at start, taken again only from a backup import.
    std::unique_ptr<SettingsInEffect> settings_;
    std::unique_ptr<ClipboardDB> clipboardDB_;
    PlatformServices platform_;
    std::unique_ptr<FileDialogs> fileDialogs_;
    std::unique_ptr<LocalizationManager> localization_;
    std::unique_ptr<QtTranslations> qtTranslations_; // Qt's own words in the UI language
    std::unique_ptr<TextFieldReadingEdge> textFieldReadingEdge_; // typed text starts at the reading edge
    std::unique_ptr<KeyboardFocusInView> keyboardFocusInView_;   // a control reached by Tab scrolls into view
    std::unique_ptr<ModuleRegistry> moduleRegistry_;
    std::unique_ptr<MathCurrencyEngine> mathEngine_;
    QuickLinkResolver quickLinkResolver_;
    std::unique_ptr<HotkeyManager> hotkeyManager_;
    std::unique_ptr<PermissionManager> permissionManager_;
    std::unique_ptr<SoftWarningToastManager> toastManager_;
    std::unique_ptr<TargetAppTracker> targetAppTracker_;
    std::unique_ptr<ApplicationNames> applicationNames_;
    std::unique_ptr<WindowTiler> windowTiler_;
    ClipboardCaptureGate clipboardCaptureGate_;
    std::unique_ptr<SelectionLoan> primarySelectionLoan_;

    std::map<ModuleID, std::unique_ptr<ModuleRuntimeProtocol>> runtimes_;

    bool isShowingOnboarding_ = false;
    bool isShowingCommandPalette_ = false;
    std::optional<SettingsDestination> selectedSettingsDestination_ = SettingsDestination::overview();
    // An error's own text, or the text key of a success, worded when read.
    std::optional<QString> backupStatus_;
    bool backupStatusIsError_ = false;
    bool launchAtLogin_ = false;
    std::optional<QString> launchAtLoginError_;
    QStringList waitingStorageProblems_;
    std::optional<QString> shownStorageProblem_;
    bool registeringModuleHotkey_ = false;
    int hotkeyReportDepth_ = 0;
    std::vector<std::pair<ModuleID, QString>> hotkeyReport_;
    bool isImportingBackup_ = false;
    bool isExportingBackup_ = false;
    // Where a backup is read or written, one at a time. Last, so that it is gone (waiting
    // for the one under way) before anything else is.
    QThreadPool backupWorker_;
};

} // namespace qm
