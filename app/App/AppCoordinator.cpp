#include "app/App/AppCoordinator.hpp"

#include "app/App/HotkeyManager.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/StubModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "core/Brand/AppBrand.hpp"
#include "core/Engines/MathCurrencyEngine.hpp"
#include "core/Modules/ModuleCatalog.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/FileDialogs.hpp"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

namespace qm {

namespace {

QDateTime now() { return IsoDate::nowUtc(); }

constexpr double kCopiedToastSeconds = 1.8;
constexpr double kFallbackPasteToastSeconds = 2.2;
constexpr double kWarningToastSeconds = 3.0;

} // namespace

QString AppCoordinator::moduleHotkeyID(ModuleID id) { return QStringLiteral("module.") + rawValue(id); }

const std::vector<ModuleID>& AppCoordinator::firstRuntimeBatch()
{
    static const std::vector<ModuleID> batch = {
        ModuleID::quicklink,  ModuleID::clipboard, ModuleID::quicknotes, ModuleID::utilities,
        ModuleID::screenshot, ModuleID::fileshelf, ModuleID::keepawake,  ModuleID::recorder,
    };
    return batch;
}

const std::vector<ModuleID>& AppCoordinator::secondRuntimeBatch()
{
    static const std::vector<ModuleID> batch = {
        ModuleID::tessel, ModuleID::workspaces, ModuleID::menubar, ModuleID::alttab, ModuleID::snippets,
    };
    return batch;
}

std::unique_ptr<ModuleRuntimeProtocol> AppCoordinator::makeConcreteModuleRuntime(ModuleID id,
                                                                                 AppCoordinator& coordinator)
{
    switch (id) {
    case ModuleID::tessel:
        return std::make_unique<TesselModuleRuntime>(&coordinator);
    default:
        // Modules without a runtime of their own yet are stood in for by a stub.
        return nullptr;
    }
}

AppCoordinator::AppCoordinator(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , storage_(std::move(dependencies.storage))
    , clipboardDB_(std::move(dependencies.clipboardDB))
    , platform_(std::move(dependencies.platform))
    , fileDialogs_(std::move(dependencies.fileDialogs))
{
    Q_ASSERT(storage_ && fileDialogs_);
    localization_ = std::make_unique<LocalizationManager>(
        std::nullopt, storage_.get(),
        dependencies.preferredLanguages
            ? dependencies.preferredLanguages
            : LocalizationManager::PreferredLanguagesProvider(&LocalizationManager::systemPreferredLanguages));
    moduleRegistry_ = std::make_unique<ModuleRegistry>(*storage_);
    mathEngine_ = std::make_unique<MathCurrencyEngine>(storage_->loadCurrencyCache(), false);
    hotkeyManager_ = std::make_unique<HotkeyManager>(*platform_.hotkeys);
    permissionManager_ = std::make_unique<PermissionManager>(*platform_.permissionProbe);
    toastManager_ = std::make_unique<SoftWarningToastManager>(*platform_.screens, *platform_.panelWindowing);

    cachedSettings_ = storage_->loadAppSettings();
    // The switch shows what the desktop really has, not what was last asked for.
    launchAtLogin_ = platform_.autostart->isEnabled();
    oneThing_ = storage_->loadOneThing();
    pinnedQuickLinks_ = storage_->loadQuickLinks();
    recentClipboardItems_ = fetchRecentClipboardItems();
    isShowingOnboarding_ = !platform_.preferences->boolValue(onboardingCompletedKey);

    registerConcreteModuleRuntimes(dependencies.runtimeFactory ? dependencies.runtimeFactory
                                                               : RuntimeFactory(&makeConcreteModuleRuntime));
}

AppCoordinator::~AppCoordinator()
{
    // Runtimes hold the coordinator weakly but may still reach services while they go.
    runtimes_.clear();
}

void AppCoordinator::attachClipboardDatabase(std::unique_ptr<ClipboardDB> database)
{
    if (clipboardDB_ || !database)
        return;
    clipboardDB_ = std::move(database);
    setRecentClipboardItems(fetchRecentClipboardItems());
}

// ---------------------------------------------------------------- runtimes

void AppCoordinator::registerConcreteModuleRuntimes(const RuntimeFactory& factory)
{
    for (const auto* batch : {&firstRuntimeBatch(), &secondRuntimeBatch()}) {
        std::vector<std::unique_ptr<ModuleRuntimeProtocol>> built;
        for (ModuleID id : *batch)
            built.push_back(factory(id, *this));
        for (auto& runtime : built)
            if (runtime)
                storeRuntime(std::move(runtime));
    }
    for (const ModuleDescriptor& descriptor : moduleRegistry_->descriptors())
        if (!storedRuntime(descriptor.id))
            storeRuntime(std::make_unique<StubModuleRuntime>(descriptor.id, this));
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
    storeRuntime(std::make_unique<StubModuleRuntime>(id, this));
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
        previous->stop();
    ModuleRuntimeProtocol* added = runtime.get();
    storeRuntime(std::move(runtime));
    if (moduleRegistry_->isEnabled(id))
        added->start();
}

void AppCoordinator::startEnabledModules()
{
    for (const ModuleDescriptor& descriptor : moduleRegistry_->descriptors()) {
        ModuleRuntimeProtocol& rt = runtime(descriptor.id);
        const bool enabled = moduleRegistry_->isEnabled(descriptor.id);
        if (enabled && !rt.isRunning())
            rt.start();
        else if (!enabled && rt.isRunning())
            rt.stop();
    }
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
        hotkeyManager_->unregister(moduleHotkeyID(id));
        if (id == ModuleID::quicklink)
            hotkeyManager_->unregister(commandPaletteHotkeyID);
    } else {
        if (!rt.isRunning())
            rt.start();
        if (id == ModuleID::quicklink)
            registerGlobalCommandPaletteHotkey();
    }
    refreshControlCenterData();
}

void AppCoordinator::enableAllAvailableModules()
{
    moduleRegistry_->enableAll();
    startEnabledModules();
    // The quick-link module's shortcut is the palette's: turning the module on turns it on.
    registerGlobalCommandPaletteHotkey();
    refreshControlCenterData();
}

void AppCoordinator::registerGlobalCommandPaletteHotkey()
{
    const QString text = hotkeyDisplay(ModuleID::quicklink);
    if (!moduleRegistry_->isEnabled(ModuleID::quicklink) || text.isEmpty()) {
        hotkeyManager_->unregister(commandPaletteHotkeyID);
        return;
    }
    registerCommandPaletteHandler(HotkeyDescriptor::parse(text).value_or(HotkeyDescriptor::defaultCommandPalette()));
}

void AppCoordinator::registerCommandPaletteHandler(const HotkeyDescriptor& descriptor)
{
    QPointer<AppCoordinator> self(this);
    // A refusal stays visible as the manager's conflict message.
    (void)hotkeyManager_->registerHotkey(commandPaletteHotkeyID, descriptor, [self] {
        if (self && self->onToggleCommandPalette)
            self->onToggleCommandPalette();
    });
}

void AppCoordinator::registerModuleHotkeyHandler(const QString& hotkeyID, const HotkeyDescriptor& descriptor,
                                                 ModuleID id)
{
    QPointer<AppCoordinator> self(this);
    (void)hotkeyManager_->registerHotkey(hotkeyID, descriptor, [self, id] {
        if (self)
            self->runtime(id).triggerPrimaryAction();
    });
}

QString AppCoordinator::hotkeyDisplay(ModuleID id) const
{
    const auto it = cachedSettings_.hotkeys.find(rawValue(id));
    if (it != cachedSettings_.hotkeys.end())
        return it->second;
    return ModuleCatalog::descriptor(id).defaultShortcutDisplay;
}

QList<ClipboardItem> AppCoordinator::fetchRecentClipboardItems()
{
    if (!clipboardDB_)
        return {};
    auto items = clipboardDB_->fetchAll(3, 0, true);
    return items ? std::move(items).value() : QList<ClipboardItem>{};
}

void AppCoordinator::refreshControlCenterData()
{
    setOneThing(storage_->loadOneThing());
    setPinnedQuickLinks(storage_->loadQuickLinks());
    setRecentClipboardItems(fetchRecentClipboardItems());
}

void AppCoordinator::shutdownAllModules()
{
    for (auto& [id, runtime] : runtimes_)
        if (runtime->isRunning())
            runtime->stop();
    hotkeyManager_->unregisterAll();
    permissionManager_->stopAllPolling();
}

// ---------------------------------------------------------------- actions

void AppCoordinator::toggleCommandPalette()
{
    if (onToggleCommandPalette)
        onToggleCommandPalette();
}

void AppCoordinator::openSettings(std::optional<SettingsDestination> destination)
{
    if (destination)
        setSelectedSettingsDestination(destination);
    if (onCloseControlCenterPopover)
        onCloseControlCenterPopover();
    if (onOpenSettings)
        onOpenSettings();
}

void AppCoordinator::openOnboarding()
{
    setShowingOnboarding(true);
    if (onCloseControlCenterPopover)
        onCloseControlCenterPopover();
    if (onOpenOnboarding)
        onOpenOnboarding();
}

void AppCoordinator::completeOnboarding()
{
    platform_.preferences->setValue(onboardingCompletedKey, true);
    setShowingOnboarding(false);
}

void AppCoordinator::saveOneThing()
{
    // The in-memory state stays changed when the file cannot be written.
    (void)storage_->saveOneThing(oneThing_);
}

void AppCoordinator::toggleOneThingCompleted()
{
    OneThingState next = oneThing_;
    next.isCompleted = !next.isCompleted;
    next.updatedAt = now();
    setOneThing(std::move(next));
    saveOneThing();
}

bool AppCoordinator::updateOneThingText(const QString& text)
{
    OneThingState next = oneThing_;
    next.text = text.trimmed();
    next.isCompleted = false;
    next.updatedAt = now();
    setOneThing(std::move(next));
    saveOneThing();
    return true;
}

void AppCoordinator::copyToClipboard(const QString& text, bool showHUD)
{
    platform_.clipboard->writeText(text);
    if (showHUD)
        toastManager_->showMessage(localization_->string(QStringLiteral("ui.hud.copied_to_clipboard")),
                                   QStringLiteral("checkmark.circle"), false, kCopiedToastSeconds);
}

void AppCoordinator::pasteClipboardItem(const ClipboardItem& item)
{
    // Without the clipboard module's own paste, the item is only put back on the clipboard.
    // The clipboard is replaced only when the item has something to write; otherwise it
    // keeps what it holds and the user is told why nothing was copied.
    std::optional<QString> problem;
    Clipboard& clipboard = *platform_.clipboard;
    switch (item.kind) {
    case ClipboardItemKind::text:
        if (item.textContent)
            clipboard.writeText(*item.textContent);
        else
            problem = QStringLiteral("This clipboard entry holds no text.");
        break;
    case ClipboardItemKind::image: {
        QImage image;
        if (item.imagePath && image.load(*item.imagePath))
            clipboard.writeImage(image);
        else
            problem = QStringLiteral("The image of this clipboard entry could not be read.");
        break;
    }
    case ClipboardItemKind::files:
        if (!item.fileURLs.isEmpty())
            clipboard.writeFileURLs(item.fileURLs);
        else
            problem = QStringLiteral("This clipboard entry holds no files.");
        break;
    case ClipboardItemKind::color:
        if (item.colorHex)
            clipboard.writeText(*item.colorHex);
        else
            problem = QStringLiteral("This clipboard entry holds no colour.");
        break;
    }
    if (problem) {
        toastManager_->showMessage(*problem, QStringLiteral("exclamationmark.triangle"), true, kWarningToastSeconds);
        return;
    }
    toastManager_->showMessage(localization_->string(QStringLiteral("ui.hud.copied_to_clipboard")),
                               QStringLiteral("doc.on.clipboard"), false, kFallbackPasteToastSeconds);
}

void AppCoordinator::launchQuickLink(const QuickLinkItem& item, const std::optional<QString>& query)
{
    const auto resolved = quickLinkResolver_.resolveRaw(item.target, query);
    if (!resolved)
        return;
    DesktopLauncher& launcher = *platform_.launcher;
    // Failures are not reported here: the quick-link module checks its targets itself.
    switch (resolved->kind) {
    case ResolvedQuickLink::Kind::webURL:
    case ResolvedQuickLink::Kind::searchURL:
        (void)launcher.openURL(resolved->url);
        break;
    case ResolvedQuickLink::Kind::localFile:
        if (resolved->exists)
            (void)launcher.openFile(resolved->url.toLocalFile());
        break;
    case ResolvedQuickLink::Kind::appBundle:
        if (resolved->exists) {
            const QString id = resolved->desktopEntryId.isEmpty() ? QFileInfo(resolved->url.toLocalFile()).fileName()
                                                                  : resolved->desktopEntryId;
            (void)launcher.launchApplication(id);
        }
        break;
    }
}

void AppCoordinator::setLanguage(AppLanguage language)
{
    localization_->setLanguage(language, true); // saves it into the settings file
    setCachedSettings(storage_->loadAppSettings());
}

void AppCoordinator::reloadCachedSettings() { setCachedSettings(storage_->loadAppSettings()); }

void AppCoordinator::writeSettings(const std::function<void(AppSettings&)>& change)
{
    AppSettings settings = storage_->loadAppSettings();
    change(settings);
    settings.updatedAt = now();
    // A failed save is not reported; the record stays in effect for this run.
    (void)storage_->saveAppSettings(settings);
    setCachedSettings(std::move(settings));
}

void AppCoordinator::applyLoginItem(bool enabled)
{
    Autostart& autostart = *platform_.autostart;
    const auto error = autostart.setEnabled(enabled);
    const bool actual = autostart.isEnabled();
    std::optional<QString> problem;
    if (error)
        problem = error->message;
    else if (actual != enabled)
        problem = enabled ? QStringLiteral("The autostart entry could not be created.")
                          : QStringLiteral("The autostart entry could not be removed.");
    setLaunchAtLoginState(actual, problem);
    if (problem)
        toastManager_->showMessage(*problem, QStringLiteral("exclamationmark.triangle"), true, kWarningToastSeconds);
}

void AppCoordinator::setLaunchAtLogin(bool enabled)
{
    applyLoginItem(enabled);
    const bool actual = launchAtLogin_;
    writeSettings([actual](AppSettings& settings) { settings.launchAtLogin = actual; });
}

QString AppCoordinator::backupsFolder() const { return QDir(storage_->baseURL()).filePath(QStringLiteral("Backups")); }

void AppCoordinator::exportBackupViaPanel()
{
    SaveFileRequest request;
    request.title = localization_->string(QStringLiteral("ui.backup.export"));
    request.directory = QFileInfo(backupsFolder()).isDir() ? backupsFolder() : QDir::homePath();
    request.suggestedName = QStringLiteral("Quillmoor-Backup") + AppBrand::backupFileExtension;
    request.nameFilters = {QStringLiteral("JSON (*.json)")};
    const auto location = fileDialogs_->chooseSaveLocation(request);
    if (!location)
        return;
    const auto result = storage_->exportBackup(*location);
    if (const auto* error = std::get_if<StorageError>(&result))
        setBackupStatus(error->description, true);
    else
        setBackupStatus(localization_->string(QStringLiteral("ui.backup.export_success")), false);
}

void AppCoordinator::importBackupViaPanel()
{
    OpenFileRequest request;
    request.title = localization_->string(QStringLiteral("ui.backup.import"));
    request.directory = QFileInfo(backupsFolder()).isDir() ? backupsFolder() : QDir::homePath();
    request.nameFilters = {QStringLiteral("JSON (*.json)")};
    const auto location = fileDialogs_->chooseFileToOpen(request);
    if (!location)
        return;
    const auto result = applyImportedBackup(*location);
    if (const auto* error = std::get_if<StorageError>(&result))
        setBackupStatus(error->description, true);
    else
        setBackupStatus(localization_->string(QStringLiteral("ui.backup.import_success")), false);
}

StorageResult<QuillmoorBackup> AppCoordinator::applyImportedBackup(const QString& path)
{
    auto result = storage_->importBackup(path);
    const auto* backup = std::get_if<QuillmoorBackup>(&result);
    if (!backup)
        return result;

    setCachedSettings(backup->appSettings);
    moduleRegistry_->reload();
    localization_->setLanguage(backup->appSettings.language, false);
    mathEngine_->updateRates(backup->currencyCache, false);
    setOneThing(backup->oneThing);
    setLaunchAtLogin(backup->appSettings.launchAtLogin);
    refreshControlCenterData();
    hotkeyManager_->unregisterAll();
    for (const ModuleDescriptor& descriptor : moduleRegistry_->descriptors()) {
        ModuleRuntimeProtocol& rt = runtime(descriptor.id);
        if (moduleRegistry_->isEnabled(descriptor.id)) {
            rt.reloadConfiguration();
            if (!rt.isRunning())
                rt.start();
        } else {
            if (rt.isRunning())
                rt.stop();
            rt.reloadConfiguration();
        }
    }
    registerGlobalCommandPaletteHotkey();
    return result;
}

void AppCoordinator::updateModuleHotkey(ModuleID id, const std::optional<HotkeyDescriptor>& descriptor)
{
    const QString text = descriptor ? descriptor->displayString : QString();
    writeSettings([&](AppSettings& settings) { settings.hotkeys[rawValue(id)] = text; });

    const bool enabled = moduleRegistry_->isEnabled(id);
    if (id == ModuleID::quicklink) {
        if (!descriptor || !enabled)
            hotkeyManager_->unregister(commandPaletteHotkeyID);
        else
            registerCommandPaletteHandler(*descriptor);
        return;
    }
    const QString hotkeyID = moduleHotkeyID(id);
    if (descriptor && enabled)
        registerModuleHotkeyHandler(hotkeyID, *descriptor, id);
    else
        hotkeyManager_->unregister(hotkeyID);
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

void AppCoordinator::setBackupStatus(std::optional<QString> message, bool isError)
{
    if (backupStatusMessage_ != message) {
        backupStatusMessage_ = std::move(message);
        emit backupStatusMessageChanged();
    }
    if (backupStatusIsError_ != isError) {
        backupStatusIsError_ = isError;
        emit backupStatusIsErrorChanged(isError);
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

void AppCoordinator::setOneThing(OneThingState state)
{
    if (oneThing_ == state)
        return;
    oneThing_ = std::move(state);
    emit oneThingChanged();
}

void AppCoordinator::setRecentClipboardItems(QList<ClipboardItem> items)
{
    if (recentClipboardItems_ == items)
        return;
    recentClipboardItems_ = std::move(items);
    emit recentClipboardItemsChanged();
}

void AppCoordinator::setPinnedQuickLinks(QList<QuickLinkItem> items)
{
    if (pinnedQuickLinks_ == items)
        return;
    pinnedQuickLinks_ = std::move(items);
    emit pinnedQuickLinksChanged();
}

void AppCoordinator::setKeepAwakeActive(bool active)
{
    if (isKeepAwakeActive_ == active)
        return;
    isKeepAwakeActive_ = active;
    emit isKeepAwakeActiveChanged(active);
}

void AppCoordinator::setKeepAwakeRemainingSeconds(std::optional<std::int64_t> seconds)
{
    if (keepAwakeRemainingSeconds_ == seconds)
        return;
    keepAwakeRemainingSeconds_ = seconds;
    emit keepAwakeRemainingSecondsChanged();
}

void AppCoordinator::setCachedSettings(AppSettings settings)
{
    if (cachedSettings_ == settings)
        return;
    cachedSettings_ = std::move(settings);
    emit cachedSettingsChanged();
}

} // namespace qm
