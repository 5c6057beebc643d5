#include "app/App/AppCoordinator.hpp"

#include "app/App/HotkeyManager.hpp"
#include "app/App/KeyboardFocusInView.hpp"
#include "app/App/PermissionExplanationBox.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/App/QtTranslations.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/StorageProblemNotice.hpp"
#include "app/App/StubModuleRuntime.hpp"
#include "app/App/TargetAppTracker.hpp"
#include "core/Engines/ApplicationNames.hpp"
#include "app/App/TextFieldReadingEdge.hpp"
#include "app/App/ToastNameList.hpp"
#include "app/App/WindowTiler.hpp"
#include "core/Brand/AppBrand.hpp"
#include "core/Engines/MathCurrencyEngine.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/Modules/ModuleCatalog.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/FreedMemory.hpp"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

#include <memory>

namespace qm {

namespace {

constexpr double kCopiedToastSeconds = 1.8;
constexpr double kWarningToastSeconds = 3.0;
constexpr double kProblemToastSeconds = 6.0;
constexpr double kHotkeyConflictToastSeconds = 2.2;
constexpr double kHotkeyConflictsToastSeconds = 4.0;
constexpr int kIdleWorkerMs = 1000;

QString autostartProblem(const AutostartError& error, const LocalizationManager& texts)
{
    const LocalizationManager::Replacements where = {{QStringLiteral("path"), error.path},
                                                     {QStringLiteral("reason"), error.reason}};
    switch (error.kind) {
    case AutostartError::Kind::cannotRemove:
        return texts.string(QStringLiteral("ui.settings.autostart_error.remove"), where);
    case AutostartError::Kind::programUnknown:
        return texts.string(QStringLiteral("ui.settings.autostart_error.program_unknown"));
    case AutostartError::Kind::cannotCreateFolder:
        return texts.string(QStringLiteral("ui.settings.autostart_error.folder"), where);
    case AutostartError::Kind::cannotWrite:
        break;
    }
    return texts.string(QStringLiteral("ui.settings.autostart_error.write"), where);
}

} // namespace

AppCoordinator::AppCoordinator(Dependencies dependencies, QObject* parent)
    : ModuleContext(parent)
    , applicationDirectionBefore_(QGuiApplication::layoutDirection())
    , storage_(std::move(dependencies.storage))
    , clipboardDB_(std::move(dependencies.clipboardDB))
    , platform_(std::move(dependencies.platform))
    , fileDialogs_(std::move(dependencies.fileDialogs))
    , quickLinkResolver_(platform_.launcher
                             ? QuickLinkResolver(platform_.launcher->sharedApplications(), QDir::homePath())
                             : QuickLinkResolver())
{
    Q_ASSERT(storage_ && fileDialogs_);
    // Its work comes seldom, a user's export or import: its thread goes a second after.
    backupWorker_.setExpiryTimeout(kIdleWorkerMs);
    // A file found unusable (from the first load on) is said once the tray is up.
    const auto noteLater = [this](const StorageProblem& problem) {
        QMetaObject::invokeMethod(this, [this, problem] { noteStorageProblem(problem); }, Qt::QueuedConnection);
    };
    storage_->setProblemObserver(noteLater);
    platform_.preferences->setProblemObserver(noteLater);
    settings_ = std::make_unique<SettingsInEffect>(*storage_);
    connect(settings_.get(), &SettingsInEffect::changed, this, &ModuleContext::cachedSettingsChanged);
    localization_ = std::make_unique<LocalizationManager>(
        std::nullopt, settings_.get(),
        dependencies.preferredLanguages
            ? dependencies.preferredLanguages
            : LocalizationManager::PreferredLanguagesProvider(&LocalizationManager::systemPreferredLanguages));
    qtTranslations_ = std::make_unique<QtTranslations>(*localization_);
    textFieldReadingEdge_ = std::make_unique<TextFieldReadingEdge>();
    keyboardFocusInView_ = std::make_unique<KeyboardFocusInView>();
    // A success reads in the language of the moment, as everything else on the page.
    connect(localization_.get(), &LocalizationManager::resolvedLanguageChanged, this, [this] {
        if (backupStatus_ && !backupStatusIsError_)
            emit backupStatusMessageChanged();
    });
    // What sets no direction of its own takes the application's: menus, tooltips, message
    // boxes, and every painter, which Qt's styles draw texts with.
    const auto followUILanguage = [this] { QGuiApplication::setLayoutDirection(localization_->layoutDirection()); };
    followUILanguage();
    connect(localization_.get(), &LocalizationManager::resolvedLanguageChanged, this, followUILanguage);
    moduleRegistry_ = std::make_unique<ModuleRegistry>(*settings_);
    mathEngine_ = std::make_unique<MathCurrencyEngine>(storage_->loadCurrencyCache());
    hotkeyManager_ = std::make_unique<HotkeyManager>(*platform_.hotkeys);
    hotkeyManager_->setPanelWindowing(platform_.panelWindowing.get());
    hotkeyManager_->setOwnerNamer([this](const QString& id) { return hotkeyOwnerName(id); });
    // A module's shortcut the desktop takes away later (a keyboard layout change, a
    // recorder giving the grabs back) is told like one refused at registration.
    connect(hotkeyManager_.get(), &HotkeyManager::registrationRefused, this,
            [this](const QString& id, const QString& shortcut) {
                if (registeringModuleHotkey_)
                    return;
                for (const auto& [module, runtime] : runtimes_)
                    if (runtime->isRunning() && runtime->hotkeyID() == id)
                        noteUnregisteredHotkey(module, shortcut);
            });
    permissionManager_ = std::make_unique<PermissionManager>(*platform_.permissionProbe);
    permissionManager_->setExplanationPresenter([this](PermissionKind kind, const PermissionStatus& status) {
        PermissionExplanationBox::show(kind, status, *localization_);
    });
    toastManager_ =
        std::make_unique<SoftWarningToastManager>(*platform_.screens, *platform_.panelWindowing, *localization_);
    connect(toastManager_.get(), &SoftWarningToastManager::currentMessageChanged, this,
            &AppCoordinator::storageProblemToastChanged);
    targetAppTracker_ = std::make_unique<TargetAppTracker>(platform_.windowServer.get());
    applicationNames_ = std::make_unique<ApplicationNames>(
        platform_.launcher ? platform_.launcher->sharedApplications() : std::make_shared<DesktopEntryIndex>(QStringList()));
    // Nothing records PRIMARY: its give-back needs no mark.
    if (platform_.primarySelection)
        primarySelectionLoan_ = std::make_unique<SelectionLoan>(*platform_.primarySelection, nullptr);
    windowTiler_ = std::make_unique<WindowTiler>(platform_.windowServer.get(), platform_.screens.get(),
                                                 platform_.permissionProbe.get(), targetAppTracker_.get(),
                                                 platform_.launcher.get());

    // Every change to a data file that could not be saved, whoever made it, is shown.
    storage_->setSaveObserver([this](const PortableStorage::SaveOutcome& outcome) {
        QMetaObject::invokeMethod(this, [this, outcome] { noteSave(outcome); }, Qt::AutoConnection);
    });
    // The switch shows what the desktop really has, not what was last asked for.
    launchAtLogin_ = platform_.autostart->isEnabled();
    isShowingOnboarding_ = !platform_.preferences->boolValue(onboardingCompletedKey);

    registerModuleRuntimes(dependencies.runtimeFactory);
}

AppCoordinator::~AppCoordinator()
{
    // Runtimes use the services while they go: they go first.
    runtimes_.clear();
    // The observer hears of saves on the writing thread: none may come after it goes.
    storage_->flushSaves();
    storage_->setSaveObserver({});
    storage_->setProblemObserver({});
    platform_.preferences->setProblemObserver({});
    QGuiApplication::setLayoutDirection(applicationDirectionBefore_);
}

void AppCoordinator::noteStorageProblem(const StorageProblem& problem)
{
    waitingStorageProblems_.append(storageProblemNotice(*localization_, problem));
    showNextStorageProblem();
}

void AppCoordinator::storageProblemToastChanged()
{
    // Told while the toast changes, before a new message has its pill: only the end of a
    // toast may show the next notice, or that message would cover it unseen.
    const std::optional<QString>& current = toastManager_->currentMessage();
    if (shownStorageProblem_ && current != shownStorageProblem_) {
        if (current) // another message came before its time was up: said again after it
            waitingStorageProblems_.prepend(*shownStorageProblem_);
        shownStorageProblem_.reset();
    }
    showNextStorageProblem();
}

void AppCoordinator::showNextStorageProblem()
{
    // Each waits for the toast to be free, so that no message covers another unseen.
    if (waitingStorageProblems_.isEmpty() || shownStorageProblem_ || toastManager_->currentMessage())
        return;
    shownStorageProblem_ = waitingStorageProblems_.takeFirst();
    toastManager_->showMessage(*shownStorageProblem_, QStringLiteral("exclamationmark.triangle"), true,
                               kProblemToastSeconds);
}

void AppCoordinator::attachClipboardDatabase(std::unique_ptr<ClipboardDB> database)
{
    if (clipboardDB_ || !database)
        return;
    clipboardDB_ = std::move(database);
    emit clipboardDBAttached();
}

// ---------------------------------------------------------------- runtimes

void AppCoordinator::registerModuleRuntimes(const RuntimeFactory& factory)
{
    for (const ModuleDescriptor& descriptor : moduleRegistry_->descriptors()) {
        std::unique_ptr<ModuleRuntimeProtocol> made = factory ? factory(descriptor.id, *this) : nullptr;
        storeRuntime(made ? std::move(made) : std::make_unique<StubModuleRuntime>(descriptor.id, *this));
    }
}

void AppCoordinator::storeRuntime(std::unique_ptr<ModuleRuntimeProtocol> runtime)
{
    const ModuleID id = runtime->moduleID();
    runtimes_[id] = std::move(runtime);
    emit runtimesChanged();
}

ModuleRuntimeProtocol* AppCoordinator::storedRuntime(ModuleID id) const
{
    const auto it = runtimes_.find(id);
    return it == runtimes_.end() ? nullptr : it->second.get();
}

ModuleRuntimeProtocol& AppCoordinator::runtime(ModuleID id)
{
    if (ModuleRuntimeProtocol* existing = storedRuntime(id))
        return *existing;
    storeRuntime(std::make_unique<StubModuleRuntime>(id, *this));
    return *storedRuntime(id);
}

std::vector<ModuleRuntimeProtocol*> AppCoordinator::runtimes() const
{
    std::vector<ModuleRuntimeProtocol*> all;
    all.reserve(runtimes_.size());
    for (const auto& [id, runtime] : runtimes_)
        all.push_back(runtime.get());
    return all;
}

void AppCoordinator::registerRuntime(std::unique_ptr<ModuleRuntimeProtocol> runtime)
{
    const ModuleID id = runtime->moduleID();
    if (ModuleRuntimeProtocol* previous = storedRuntime(id); previous && previous->isRunning())
        stopRuntime(*previous);
    ModuleRuntimeProtocol* added = runtime.get();
    storeRuntime(std::move(runtime));
    if (moduleRegistry_->isEnabled(id))
        startRuntime(*added);
}

void AppCoordinator::startRuntime(ModuleRuntimeProtocol& runtime)
{
    beginHotkeyReport();
    // The module's own shortcut first: a shortcut of one of its items (a preset) that
    // repeats it must not take it.
    registerModuleHotkey(runtime);
    runtime.start();
    endHotkeyReport();
}

void AppCoordinator::stopRuntime(ModuleRuntimeProtocol& runtime)
{
    runtime.stop();
    hotkeyManager_->unregister(runtime.hotkeyID());
}

void AppCoordinator::registerModuleHotkey(ModuleRuntimeProtocol& runtime, bool toast)
{
    const QString text = hotkeyDisplay(runtime.moduleID()).trimmed();
    std::optional<HotkeyDescriptor> descriptor;
    if (!text.isEmpty())
        descriptor = HotkeyDescriptor::parse(text) ? HotkeyDescriptor::parse(text) : runtime.hotkeyForUnreadableText();
    if (!descriptor) {
        hotkeyManager_->unregister(runtime.hotkeyID());
        return;
    }
    QPointer<AppCoordinator> self(this);
    const ModuleID id = runtime.moduleID();
    registeringModuleHotkey_ = true;
    // The manager keeps why it failed for the settings page.
    const auto error = hotkeyManager_->registerHotkey(runtime.hotkeyID(), *descriptor, [self, id] {
        if (self)
            self->runtime(id).hotkeyPressed();
    });
    registeringModuleHotkey_ = false;
    if (error && toast)
        noteUnregisteredHotkey(id, descriptor->displayString);
}

void AppCoordinator::noteUnregisteredHotkey(ModuleID id, const QString& shortcut)
{
    if (hotkeyReportDepth_ > 0)
        hotkeyReport_.emplace_back(id, shortcut);
    else
        showHotkeyReport({{id, shortcut}});
}

void AppCoordinator::beginHotkeyReport()
{
    if (hotkeyReportDepth_++ == 0)
        hotkeyReport_.clear();
}

void AppCoordinator::endHotkeyReport()
{
    if (--hotkeyReportDepth_ > 0)
        return;
    const std::vector<std::pair<ModuleID, QString>> failures = std::move(hotkeyReport_);
    hotkeyReport_.clear();
    showHotkeyReport(failures);
}

void AppCoordinator::showHotkeyReport(const std::vector<std::pair<ModuleID, QString>>& failures)
{
    if (failures.size() == 1) {
        const auto& [id, shortcut] = failures.front();
        toastManager_->showMessage(
            localization_->string(QStringLiteral("ui.hotkey.conflict_toast"),
                                  {{QStringLiteral("module"), moduleTitle(id)},
                                   {QStringLiteral("shortcut"), ShortcutText::forDisplay(shortcut)}}),
            QStringLiteral("exclamationmark.triangle"), true, kHotkeyConflictToastSeconds);
    } else if (failures.size() > 1) {
        QStringList named;
        for (const auto& [id, shortcut] : failures)
            named << moduleTitle(id) + QStringLiteral(" (") + ShortcutText::forDisplay(shortcut) + u')';
        const QString message = ToastNameList::message(named, *localization_, [this](const QString& list) {
            return localization_->string(QStringLiteral("ui.hotkey.conflicts_toast"), {{QStringLiteral("list"), list}});
        });
        toastManager_->showMessage(message, QStringLiteral("exclamationmark.triangle"), true,
                                   kHotkeyConflictsToastSeconds);
    }
}

QString AppCoordinator::moduleTitle(ModuleID id) const
{
    return localization_->string(ModuleCatalog::descriptor(id).titleKey);
}

QString AppCoordinator::hotkeyOwnerName(const QString& registrationID) const
{
    for (const auto& [id, runtime] : runtimes_)
        if (runtime->ownsHotkeyID(registrationID))
            return moduleTitle(id);
    return {};
}

void AppCoordinator::launchModules()
{
    // On the backup worker, before any export this run makes: it may wait for a slow folder.
    PortableStorage* storage = storage_.get();
    backupWorker_.start([storage] { storage->removeExportLeftovers(); });
    for (ModuleRuntimeProtocol* rt : runtimes())
        rt->removeLeftoversOfEarlierRun();
    startEnabledModules();
}

void AppCoordinator::startEnabledModules()
{
    beginHotkeyReport();
    for (const ModuleDescriptor& descriptor : moduleRegistry_->descriptors()) {
        ModuleRuntimeProtocol& rt = runtime(descriptor.id);
        const bool enabled = moduleRegistry_->isEnabled(descriptor.id);
        if (enabled && !rt.isRunning())
            startRuntime(rt);
        else if (!enabled && rt.isRunning())
            stopRuntime(rt);
    }
    endHotkeyReport();
}

void AppCoordinator::setModuleEnabled(bool enabled, ModuleID id)
{
    if (!moduleRegistry_->isAvailable(id))
        return;
    moduleRegistry_->setEnabled(enabled, id);
    ModuleRuntimeProtocol& rt = runtime(id);
    if (!enabled) {
        if (rt.isRunning())
            rt.stop();
        hotkeyManager_->unregister(rt.hotkeyID());
    } else if (!rt.isRunning()) {
        startRuntime(rt);
    } else {
        registerModuleHotkey(rt);
    }
    refreshControlCenterData();
}

void AppCoordinator::enableAllAvailableModules()
{
    moduleRegistry_->enableAll();
    startEnabledModules();
    refreshControlCenterData();
}

QString AppCoordinator::hotkeyDisplay(ModuleID id) const
{
    const AppSettings::HotkeyMap& hotkeys = settings_->current().hotkeys;
    const auto it = hotkeys.find(rawValue(id));
    if (it != hotkeys.end())
        return it->second;
    return ModuleCatalog::descriptor(id).defaultShortcutDisplay;
}

std::optional<QString> AppCoordinator::commandPaletteShortcut() const
{
    for (const auto& [id, runtime] : runtimes_)
        if (runtime->hotkeyID() == AppShellIDs::commandPaletteHotkey && moduleRegistry_->isEnabled(id))
            return hotkeyDisplay(id);
    return std::nullopt;
}

void AppCoordinator::refreshControlCenterData() { emit controlCenterRefreshRequested(); }

void AppCoordinator::noteSystemWake()
{
    emit systemDidWake();
    refreshControlCenterData();
}

void AppCoordinator::shutdownAllModules()
{
    for (auto& [id, runtime] : runtimes_) {
        const bool running = runtime->isRunning();
        runtime->endForProgramExit();
        if (running)
            runtime->stop();
    }
    hotkeyManager_->unregisterAll();
    permissionManager_->stopAllPolling();
    // A backup being exported is not waited for: it ends where it is, leaving nothing (an
    // import being read leaves its staged files to the next start's sweep). What the modules
    // handed to the files' writer, their last edits included, is on disk before the end.
    storage_->endExports();
    storage_->flushSaves();
}

// ---------------------------------------------------------------- actions

void AppCoordinator::toggleCommandPalette() { emit commandPaletteToggleRequested(); }

void AppCoordinator::openSettings(std::optional<SettingsDestination> destination)
{
    // The application the user comes from: the window actions of the pages act on it.
    targetAppTracker_->captureCurrentIfExternal();
    if (destination)
        setSelectedSettingsDestination(destination);
    emit controlCenterCloseRequested();
    emit settingsWindowRequested();
}

void AppCoordinator::closeControlCenter() { emit controlCenterCloseRequested(); }

void AppCoordinator::openOnboarding()
{
    setShowingOnboarding(true);
    emit controlCenterCloseRequested();
    emit onboardingWindowRequested();
}

void AppCoordinator::completeOnboarding()
{
    platform_.preferences->setValue(onboardingCompletedKey, true);
    setShowingOnboarding(false);
}

void AppCoordinator::quit() { emit quitRequested(); }

void AppCoordinator::copyToClipboard(const QString& text, bool showHUD)
{
    platform_.clipboard->writeText(text);
    if (showHUD)
        toastManager_->showMessage(localization_->string(QStringLiteral("ui.hud.copied_to_clipboard")),
                                   QStringLiteral("checkmark.circle"), false, kCopiedToastSeconds);
}

// The language's own save goes into the record in effect.
void AppCoordinator::setLanguage(AppLanguage language) { localization_->setLanguage(language, true); }

SettingsInEffect::Change AppCoordinator::withEnabledModules(const std::function<void(AppSettings&)>& change) const
{
    // The registry saves the set itself; one it changed in memory only goes with this.
    return [&change, enabled = moduleRegistry_->enabledModules()](AppSettings& settings) {
        settings.enabledModules = enabled;
        change(settings);
    };
}

void AppCoordinator::writeSettings(const std::function<void(AppSettings&)>& change)
{
    // The record stays in effect for this run either way; a failure is shown by noteSave.
    settings_->change(withEnabledModules(change));
}

bool AppCoordinator::writeSettingsNow(const std::function<void(AppSettings&)>& change)
{
    return settings_->changeNow(withEnabledModules(change));
}

bool AppCoordinator::settingsFit(const std::function<void(AppSettings&)>& change)
{
    return settings_->fits(change);
}

void AppCoordinator::noteSave(const PortableStorage::SaveOutcome& outcome)
{
    // The writer tries a failed version again every few seconds: that says nothing new.
    if (!outcome.error || outcome.retry)
        return;
    const QString message = localization_->string(QStringLiteral("ui.settings.change_kept_trying"),
                                                  {{QStringLiteral("problem"), outcome.error->description}});
    // Still on screen, it already tells of this change.
    if (toastManager_->currentMessage() == message)
        return;
    // Two sentences: as long as a notice of a file set aside.
    toastManager_->showMessage(message, QStringLiteral("exclamationmark.triangle"), true, kProblemToastSeconds);
}

void AppCoordinator::applyAutostart(bool enabled)
{
    Autostart& autostart = *platform_.autostart;
    const auto error = autostart.setEnabled(enabled);
    const bool actual = autostart.isEnabled();
    std::optional<QString> problem;
    if (error)
        problem = autostartProblem(*error, *localization_);
    else if (actual != enabled)
        problem = localization_->string(enabled ? QStringLiteral("ui.settings.autostart_not_created")
                                                : QStringLiteral("ui.settings.autostart_not_removed"));
    setLaunchAtLoginState(actual, problem);
    if (problem)
        toastManager_->showMessage(*problem, QStringLiteral("exclamationmark.triangle"), true, kWarningToastSeconds);
}

void AppCoordinator::setLaunchAtLogin(bool enabled)
{
    applyAutostart(enabled);
    const bool actual = launchAtLogin_;
    writeSettings([actual](AppSettings& settings) { settings.launchAtLogin = actual; });
}

QString AppCoordinator::backupsFolder() const { return QDir(storage_->baseURL()).filePath(QStringLiteral("Backups")); }

void AppCoordinator::exportBackupViaPanel(QWidget* owner)
{
    if (isImportingBackup_ || isExportingBackup_)
        return;
    SaveFileRequest request;
    request.owner = owner;
    request.title = localization_->string(QStringLiteral("ui.backup.export"));
    request.directory = QFileInfo(backupsFolder()).isDir() ? backupsFolder() : QDir::homePath();
    request.suggestedName = QStringLiteral("Quillmoor-Backup") + AppBrand::backupFileExtension;
    request.nameFilters = {QStringLiteral("JSON (*.json)")};
    const auto location = fileDialogs_->chooseSaveLocation(request);
    if (!location)
        return;
    setExportingBackup(true);
    // Every file at its limit is a backup of nearly a hundred megabytes, seconds of work:
    // never on the UI thread. The store gives what a save waiting to be written holds; the
    // settings are the ones in effect now, whatever their file holds.
    QPointer<AppCoordinator> self(this);
    PortableStorage* storage = storage_.get();
    backupWorker_.start([self, storage, settings = settings_->current(), path = *location] {
        auto written = std::make_shared<StorageResult<QString>>(storage->exportBackup(settings, path));
        QMetaObject::invokeMethod(
            self.data(),
            [self, written] {
                // What gathering and writing it took goes back to the system.
                FreedMemory::returnSoon();
                if (!self)
                    return;
                if (const auto* error = std::get_if<StorageError>(written.get()))
                    self->setBackupStatus(error->description, true);
                else
                    self->setBackupStatus(QStringLiteral("ui.backup.export_success"), false);
                self->setExportingBackup(false);
            },
            Qt::QueuedConnection);
    });
}

void AppCoordinator::importBackupViaPanel(QWidget* owner)
{
    if (isImportingBackup_ || isExportingBackup_)
        return;
    OpenFileRequest request;
    request.owner = owner;
    request.title = localization_->string(QStringLiteral("ui.backup.import"));
    request.directory = QFileInfo(backupsFolder()).isDir() ? backupsFolder() : QDir::homePath();
    request.nameFilters = {QStringLiteral("JSON (*.json)")};
    const auto location = fileDialogs_->chooseFileToOpen(request);
    if (!location)
        return;
    setImportingBackup(true);
    // Reading, checking and writing out a large backup takes seconds: never on the UI
    // thread. No data file changes until it is back here and put in place.
    QPointer<AppCoordinator> self(this);
    // The store outlives the pool, which waits for this read when the coordinator goes.
    const PortableStorage* storage = storage_.get();
    backupWorker_.start([self, storage, path = *location] {
        auto prepared =
            std::make_shared<StorageResult<PortableStorage::PreparedImport>>(storage->prepareImport(path));
        QMetaObject::invokeMethod(
            self.data(),
            [self, prepared] {
                if (!self)
                    return;
                const auto result = self->applyPreparedImport(std::move(*prepared));
                // What reading and checking it took goes back to the system, taken or refused.
                FreedMemory::returnSoon();
                if (const auto* error = std::get_if<StorageError>(&result))
                    self->setBackupStatus(error->description, true);
                else
                    self->setBackupStatus(QStringLiteral("ui.backup.import_success"), false);
                self->setImportingBackup(false);
            },
            Qt::QueuedConnection);
    });
}

StorageResult<QuillmoorBackup> AppCoordinator::applyImportedBackup(const QString& path)
{
    return applyPreparedImport(storage_->prepareImport(path));
}

StorageResult<QuillmoorBackup>
AppCoordinator::applyPreparedImport(StorageResult<PortableStorage::PreparedImport> prepared)
{
    if (auto* error = std::get_if<StorageError>(&prepared))
        return *error;
    auto result = storage_->commitImport(std::move(std::get<PortableStorage::PreparedImport>(prepared)));
    const auto* backup = std::get_if<QuillmoorBackup>(&result);
    if (!backup)
        return result;

    settings_->adopt(backup->appSettings);
    moduleRegistry_->reload();
    localization_->setLanguage(backup->appSettings.language, false);
    mathEngine_->updateRates(backup->currencyCache);
    setLaunchAtLogin(backup->appSettings.launchAtLogin);
    hotkeyManager_->unregisterAll();
    beginHotkeyReport();
    for (const ModuleDescriptor& descriptor : moduleRegistry_->descriptors()) {
        ModuleRuntimeProtocol& rt = runtime(descriptor.id);
        if (moduleRegistry_->isEnabled(descriptor.id)) {
            // Every grab went above. As at start, the module's own shortcut comes back
            // before the shortcuts of its items (presets, profiles), which must not take it.
            if (rt.isRunning()) {
                registerModuleHotkey(rt);
                rt.reloadConfiguration();
            } else {
                rt.reloadConfiguration();
                startRuntime(rt);
            }
        } else {
            if (rt.isRunning())
                rt.stop();
            rt.reloadConfiguration();
        }
    }
    endHotkeyReport();
    refreshControlCenterData();
    return result;
}

void AppCoordinator::updateModuleHotkey(ModuleID id, const std::optional<HotkeyDescriptor>& descriptor)
{
    // A cleared shortcut is kept as the empty text: without an entry the catalogue's
    // shortcut would come back at the next start and take its key from whoever has it.
    writeSettings([&](AppSettings& settings) {
        settings.hotkeys[rawValue(id)] = descriptor ? descriptor->displayString : QString();
    });
    ModuleRuntimeProtocol& rt = runtime(id);
    if (descriptor && moduleRegistry_->isEnabled(id))
        registerModuleHotkey(rt, false);
    else
        hotkeyManager_->unregister(rt.hotkeyID());
}

// ---------------------------------------------------------------- observable state

void AppCoordinator::setShowingOnboarding(bool showing)
{
    if (isShowingOnboarding_ == showing)
        return;
    isShowingOnboarding_ = showing;
    emit isShowingOnboardingChanged(showing);
}

void AppCoordinator::setShowingCommandPalette(bool showing)
{
    if (isShowingCommandPalette_ == showing)
        return;
    isShowingCommandPalette_ = showing;
    emit isShowingCommandPaletteChanged(showing);
}

void AppCoordinator::setSelectedSettingsDestination(std::optional<SettingsDestination> destination)
{
    if (selectedSettingsDestination_ == destination)
        return;
    selectedSettingsDestination_ = destination;
    emit selectedSettingsDestinationChanged();
}

std::optional<QString> AppCoordinator::backupStatusMessage() const
{
    if (!backupStatus_ || backupStatusIsError_)
        return backupStatus_;
    return localization_->string(*backupStatus_);
}

void AppCoordinator::setBackupStatus(std::optional<QString> textOrKey, bool isError)
{
    const bool textChanged = backupStatus_ != textOrKey || backupStatusIsError_ != isError;
    const bool kindChanged = backupStatusIsError_ != isError;
    backupStatus_ = std::move(textOrKey);
    backupStatusIsError_ = isError;
    if (textChanged)
        emit backupStatusMessageChanged();
    if (kindChanged)
        emit backupStatusIsErrorChanged(isError);
}

void AppCoordinator::setImportingBackup(bool importing)
{
    if (isImportingBackup_ != importing) {
        isImportingBackup_ = importing;
        emit isImportingBackupChanged(importing);
    }
}

void AppCoordinator::setExportingBackup(bool exporting)
{
    if (isExportingBackup_ != exporting) {
        isExportingBackup_ = exporting;
        emit isExportingBackupChanged(exporting);
    }
}

void AppCoordinator::setLaunchAtLoginState(bool enabled, std::optional<QString> error)
{
    if (launchAtLogin_ != enabled) {
        launchAtLogin_ = enabled;
        emit launchAtLoginChanged(enabled);
    }
    if (launchAtLoginError_ != error) {
        launchAtLoginError_ = std::move(error);
        emit launchAtLoginErrorChanged();
    }
}

} // namespace qm
