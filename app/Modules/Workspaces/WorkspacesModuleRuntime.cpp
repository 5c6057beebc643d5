/*
 * Keeps the list of workspace profiles in step with storage, launches them one at a time, and
 * offers them through hot keys, a floating quick launcher and command palette rows. A list read
 * from the file enters through setProfiles, which measures it. An edit works on a copy and enters
 * through commitProfiles, which first checks that the file has room. Both end in takeProfiles,
 * whose signals refresh the palette, the control center and the settings page. Hot keys and
 * palette rows all lead to launchWorkspace, and launchFinished clears the launching flag before it
 * picks the closing toast.
 */
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/App/NoRoomNotice.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/ToastNameList.hpp"
#include "app/App/WindowTiler.hpp"
#include "app/Modules/Workspaces/WorkspaceLauncher.hpp"
#include "app/Modules/Workspaces/WorkspacePaletteTexts.hpp"
#include "app/Modules/Workspaces/WorkspaceQuickLauncherView.hpp"
#include "app/Modules/Workspaces/WorkspacesSettingsView.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/PortableStorage.hpp"

#include <QDir>
#include <QSet>
#include <algorithm>

namespace qm {

namespace {

const QString stackSymbol = QStringLiteral("square.stack.3d.up");
constexpr double emptyListToastSeconds = 2.5;
constexpr double emptyProfileToastSeconds = 2.2;
constexpr double launchedToastSeconds = 2.0;
constexpr double accessibilityToastSeconds = 3.0;
constexpr double notOpenedToastSeconds = 4.0;

FloatingPanelConfiguration quickLauncherConfiguration()
{
    return FloatingPanelConfiguration{
        GlassBackground::Material::hudWindow, GlassBackground::BlendingMode::behindWindow, 16, true, true, true, true};
}

} // namespace

WorkspacesModuleRuntime::WorkspacesModuleRuntime(ModuleContext& context, QObject* parent)
    : ModuleRuntimeProtocol(parent)
    , context_(context)
    , panelController_(std::make_unique<FloatingPanelController>(
          quickLauncherConfiguration(), *context.platform().screens, *context.platform().panelWindowing))
{
    // Loaded in the body because profilesSeen_ and room_ are declared after profiles_ and would
    // not yet be constructed in its initializer. When storage returns nothing, the module starts
    // with an empty list.
    profiles_ = context.storage().loadWorkspacesIfChanged(profilesSeen_).value_or(QList<WorkspaceProfile>());
    room_.measureBeside(profiles_);
    // The module's hot key toggles the quick launcher.
    panelController_->ownsHotkey = [this](const QString& id) { return id == hotkeyID(); };
    // A fresh launcher at every opening: the one closed goes.
    panelController_->releasesContentWhenDismissed = true;
    // The control center state reads the panel's visibility, so a dismissal from whatever cause
    // has to be announced as a state change.
    connect(panelController_.get(), &FloatingPanelController::dismissed, this,
            &ModuleRuntimeProtocol::controlCenterStateChanged);
}

WorkspacesModuleRuntime::~WorkspacesModuleRuntime()
{
    // The quick launcher's callbacks reach this runtime while the panel goes.
    panelController_.reset();
}

// ------------------------------------------------------------------ observable setters

void WorkspacesModuleRuntime::setRunning(bool running)
{
    // Setting the same value again emits nothing, so a second start() does not repeat the signal.
    if (isRunning_ == running)
        return;
    isRunning_ = running;
    emit isRunningChanged(running);
}

void WorkspacesModuleRuntime::setProfiles(QList<WorkspaceProfile> profiles)
{
    // An equal list stops here: no signal goes out, and views and palette are not refreshed for a
    // file that was rewritten with the same content.
    if (profiles_ == profiles)
        return;
    // Must come before the next line, which moves the list away and leaves nothing to measure.
    room_.measureBeside(profiles);
    takeProfiles(std::move(profiles));
}

void WorkspacesModuleRuntime::takeProfiles(QList<WorkspaceProfile> profiles)
{
    // The new list is in place before any signal goes out, so listeners that call profiles() read
    // the new one. The old list goes to spare_, which the edit methods ask for their next working
    // copy.
    spare_.keep(std::exchange(profiles_, std::move(profiles)));
    emit profilesChanged();
    emit commandPaletteItemsChanged();
    emit controlCenterStateChanged();
}

void WorkspacesModuleRuntime::setLaunching(bool launching)
{
    // The control center state depends on this flag, so a real change is announced twice: by the
    // flag's own signal and by the state signal.
    if (isLaunching_ == launching)
        return;
    isLaunching_ = launching;
    emit isLaunchingChanged(launching);
    emit controlCenterStateChanged();
}

QString WorkspacesModuleRuntime::moduleTitle() const
{
    return context_.localization().string(QStringLiteral("module.workspaces.title"));
}

// ------------------------------------------------------------------ lifecycle

void WorkspacesModuleRuntime::start()
{
    // The order matters: hot keys are registered from the list just reloaded, and the running flag
    // comes last, so a listener to isRunningChanged finds the hot keys already registered.
    reloadProfiles();
    registerProfileHotkeys();
    setRunning(true);
}

void WorkspacesModuleRuntime::stop()
{
    // A launch in progress is not cancelled here. It ends through launchFinished, which clears
    // isLaunching_ and shows its toast even though the module has stopped.
    unregisterProfileHotkeys();
    panelController_->dismiss();
    setRunning(false);
}

void WorkspacesModuleRuntime::reloadConfiguration()
{
    // Hot keys are registered again even when the file is unchanged and reloadProfiles did
    // nothing. A stopped module takes the new list but registers nothing until start().
    reloadProfiles();
    if (isRunning_)
        registerProfileHotkeys();
}

void WorkspacesModuleRuntime::reloadProfiles()
{
    // A file still as it was last read is not read again: the list in memory is what it holds.
    if (std::optional<QList<WorkspaceProfile>> profiles = context_.storage().loadWorkspacesIfChanged(profilesSeen_))
        setProfiles(std::move(*profiles));
}

std::optional<ControlCenterModuleState> WorkspacesModuleRuntime::controlCenterState() const
{
    ControlCenterModuleState state;
    state.isActive = isLaunching_ || panelController_->isVisible();
    const LocalizationManager& texts = context_.localization();
    // While a launch runs, its profile's name is the status. launchWorkspace stores the name
    // before it raises the flag, so the generic launching text is a fallback. Otherwise the status
    // is the number of saved profiles in the language's plural form.
    state.statusText = isLaunching_
        ? lastLaunchedName_.value_or(texts.string(QStringLiteral("module.workspaces.status.launching")))
        : texts.plural(QStringLiteral("module.workspaces.status.saved"), profiles_.size());
    return state;
}

// ------------------------------------------------------------------ hot keys

bool WorkspacesModuleRuntime::ownsHotkeyID(const QString& id) const
{
    // Goes by the prefix alone, so the id of a deleted or unregistered profile still counts as
    // this module's.
    return id == hotkeyID() || id.startsWith(profileHotkeyPrefix);
}

QString WorkspacesModuleRuntime::profileHotkeyID(const WorkspaceProfile& profile)
{
    // Built from the profile's id and not its name, so renaming a profile keeps its hot key id.
    // The form is the prefix followed by the UUID in upper case without braces.
    return profileHotkeyPrefix + profile.id.toString(QUuid::WithoutBraces).toUpper();
}

void WorkspacesModuleRuntime::unregisterProfileHotkeys()
{
    // The list holds just the ids whose registration succeeded, so nothing is unregistered that
    // this runtime did not register. With none registered, the call is silent.
    for (const QString& id : std::as_const(registeredProfileHotkeyIDs_))
        context_.hotkeyManager().unregister(id);
    if (!registeredProfileHotkeyIDs_.isEmpty()) {
        registeredProfileHotkeyIDs_.clear();
        emit registeredProfileHotkeyIDsChanged();
    }
}

void WorkspacesModuleRuntime::registerProfileHotkeys()
{
    // The old registrations go first, so a changed or removed shortcut does not linger and a
    // profile does not collide with its own earlier registration. This also empties
    // registeredProfileHotkeyIDs_, so the comparison at the end is against an empty list.
    unregisterProfileHotkeys();
    HotkeyManager& manager = context_.hotkeyManager();
    QPointer<WorkspacesModuleRuntime> self(this);
    QStringList registered;
    // In list order: of two profiles with one shortcut the earlier keeps it.
    for (const WorkspaceProfile& profile : std::as_const(profiles_)) {
        if (!profile.hotkey)
            continue;
        // Text that does not parse as a shortcut is skipped without a message; the profile can
        // still be launched from the palette and the quick launcher.
        const auto descriptor = HotkeyDescriptor::parse(*profile.hotkey);
        if (!descriptor)
            continue;
        const QString id = profileHotkeyID(profile);
        // The callback holds a copy of the profile as it is now, not a lookup by id. Saving
        // therefore registers everything again even when no shortcut changed; otherwise the key
        // would launch the old content.
        const auto error = manager.registerHotkey(id, *descriptor, [self, profile] {
            if (self)
                self->launchWorkspace(profile);
        });
        // A refused registration leaves the id out of the list, which is how
        // registeredProfileHotkeyIDs() tells working shortcuts from those that are merely stored.
        if (!error)
            registered << id;
    }
    if (registered != registeredProfileHotkeyIDs_) {
        registeredProfileHotkeyIDs_ = registered;
        emit registeredProfileHotkeyIDsChanged();
    }
}

// ------------------------------------------------------------------ quick launcher

double WorkspacesModuleRuntime::panelHeight(qsizetype profileCount)
{
    // Five profiles give 56 × 5 + 130 = 410. Six would give 466 and are held at 440, so from there
    // on the panel stops growing.
    return std::min(56.0 * static_cast<double>(profileCount) + 130.0, 440.0);
}

QString WorkspacesModuleRuntime::countsLine(const WorkspaceProfile& profile, const LocalizationManager& texts)
{
    return countsLine(texts.plural(QStringLiteral("module.workspaces.count.apps"), profile.apps.size()),
                      texts.plural(QStringLiteral("module.workspaces.count.urls"), profile.urls.size()),
                      texts.plural(QStringLiteral("module.workspaces.count.files"), profile.files.size()));
}

QString WorkspacesModuleRuntime::countsLine(const QString& apps, const QString& urls, const QString& files)
{
    return apps + QStringLiteral(" · ") + urls + QStringLiteral(" · ") + files;
}

QString WorkspacesModuleRuntime::launchTitle(const QString& name, const LocalizationManager& texts)
{
    return texts.string(QStringLiteral("module.workspaces.palette.launch"), {{QStringLiteral("name"), name}});
}

void WorkspacesModuleRuntime::triggerPrimaryAction()
{
    // The second press of the hot key ends here. No state signal is needed, since the dismissed
    // connection made in the constructor sends it.
    if (panelController_->isVisible()) {
        panelController_->dismiss();
        return;
    }
    // Read again at each opening, so the launcher shows what the file holds now. It also has to
    // precede the empty check, which would otherwise judge an outdated list.
    reloadProfiles();
    if (profiles_.isEmpty()) {
        context_.toastManager().showMessage(
            context_.localization().string(QStringLiteral("module.workspaces.toast.no_profiles")), stackSymbol, false,
            emptyListToastSeconds);
        context_.openSettings(SettingsDestination::module(ModuleID::workspaces));
        return;
    }
    // The callbacks are held by the view, so they watch the runtime through a weak pointer and do
    // nothing once it is gone.
    QPointer<WorkspacesModuleRuntime> self(this);
    auto view = std::make_unique<WorkspaceQuickLauncherView>(
        profiles_, context_.localization(),
        [self](const WorkspaceProfile& profile) {
            if (!self)
                return;
            self->panelController_->dismiss();
            self->launchWorkspace(profile);
        },
        [self] {
            if (!self)
                return;
            self->panelController_->dismiss();
            self->context_.openSettings(SettingsDestination::module(ModuleID::workspaces));
        },
        [self] {
            if (self)
                self->panelController_->dismiss();
        },
        quickLauncherSelection_);
    // The highlight outlives the view: the next showing starts where this one was left.
    connect(view.get(), &WorkspaceQuickLauncherView::selectedIndexChanged, this,
            [this](int index) { quickLauncherSelection_ = index; });
    // Ownership passes to the panel here and leaves `view` null, so the connection above has to be
    // made first.
    panelController_->setContent(std::move(view));
    panelController_->showCentered(QSizeF(panelWidth, panelHeight(profiles_.size())), panelCentreRatio);
    // The constructor connects dismissal to this signal but not opening, so opening is announced
    // by hand, after the panel has been asked to show.
    emit controlCenterStateChanged();
}

// ------------------------------------------------------------------ launching

void WorkspacesModuleRuntime::launchWorkspace(const WorkspaceProfile& profile)
{
    // A request made during a launch is dropped, not queued. The flag stays up until
    // launchFinished.
    if (isLaunching_)
        return;
    // Entries count as stored, blank ones too; a profile of layouts alone is launched.
    if (profile.apps.isEmpty() && profile.urls.isEmpty() && profile.files.isEmpty()
        && profile.windowLayouts.isEmpty()) {
        context_.toastManager().showMessage(
            context_.localization().string(QStringLiteral("module.workspaces.toast.empty_profile"),
                                           {{QStringLiteral("name"), profile.name}}),
            stackSymbol, false, emptyProfileToastSeconds);
        return;
    }
    // Set before the flag, because setLaunching emits the state signal and controlCenterState then
    // reads this name.
    lastLaunchedName_ = profile.name;
    setLaunching(true);
    PlatformServices& platform = context_.platform();
    // The launcher is a child of this runtime, so it is destroyed with it if the launch has not
    // finished by then.
    launch_ = new WorkspaceLauncher(*platform.launcher, context_.windowTiler(), platform.screens.get(),
                                    context_.applicationNames(), context_.localization().locale(), QDir::homePath(),
                                    this);
    QPointer<WorkspacesModuleRuntime> self(this);
    // The callback keeps its own pointer to this launcher instead of reading launch_. deleteLater
    // takes effect on a later turn of the event loop, and a new launch may have replaced launch_
    // by then.
    QPointer<WorkspaceLauncher> job = launch_;
    // The launcher is still running this callback, so it is released with deleteLater; deleting it
    // here would destroy an object in the middle of its own call. The profile is captured by value
    // because the caller's reference may not last until the launch ends.
    launch_->launch(profile, [self, job, profile](const WorkspaceLaunchReport& report) {
        if (job)
            job->deleteLater();
        if (self)
            self->launchFinished(profile, report);
    });
}

QString WorkspacesModuleRuntime::notOpenedMessage(const QStringList& entries, const QString& profileName,
                                                  bool unplaced, const LocalizationManager& texts)
{
    // One toast at a time: the windows left where they are are said in the same one.
    return ToastNameList::message(entries, texts, [&](const QString& list) {
        LocalizationManager::Replacements replacements = {{QStringLiteral("name"), profileName},
                                                          {QStringLiteral("entries"), list}};
        // One entry has its own sentence, without a count. With six, `failed` is worded for all
        // six, even when the toast has room to name fewer of them.
        if (entries.size() == 1)
            return texts.string(unplaced ? QStringLiteral("module.workspaces.toast.not_opened_unplaced")
                                         : QStringLiteral("module.workspaces.toast.not_opened"),
                                replacements);
        // Counted in the language's own forms, the verb with them ("6 Einträge ließen sich …").
        replacements.insert(QStringLiteral("failed"),
                            texts.plural(QStringLiteral("module.workspaces.toast.entries_not_opened"), entries.size()));
        return texts.string(unplaced ? QStringLiteral("module.workspaces.toast.not_opened_several_unplaced")
                                     : QStringLiteral("module.workspaces.toast.not_opened_several"),
                            replacements);
    });
}

void WorkspacesModuleRuntime::launchFinished(const WorkspaceProfile& profile, const WorkspaceLaunchReport& report)
{
    // Stored before the flag drops, so a listener to isLaunchingChanged(false) already finds this
    // launch's report in lastReport().
    lastReport_ = report;
    setLaunching(false);
    SoftWarningToastManager& toasts = context_.toastManager();
    const LocalizationManager& texts = context_.localization();
    // Missing accessibility permission matters just for a profile that has window layouts; without
    // any, there was nothing to place and the launch counts as complete.
    const bool unplaced = report.missingAccessibility && !profile.windowLayouts.isEmpty();
    const LocalizationManager::Replacements name = {{QStringLiteral("name"), profile.name}};
    // Exactly one toast is shown, the most serious first: entries that did not open, then windows
    // left unplaced, then plain success. When the first two coincide, notOpenedMessage covers
    // both.
    if (!report.notOpened.isEmpty()) {
        toasts.showMessage(notOpenedMessage(report.notOpened, profile.name, unplaced, texts),
                           QStringLiteral("exclamationmark.triangle"), true, notOpenedToastSeconds);
        return;
    }
    if (unplaced) {
        toasts.showMessage(texts.string(QStringLiteral("module.workspaces.toast.opened_unplaced"), name),
                           QStringLiteral("hand.raised"), true, accessibilityToastSeconds);
        return;
    }
    toasts.showMessage(texts.string(QStringLiteral("module.workspaces.toast.launched"), name),
                       QStringLiteral("square.stack.3d.up.fill"), false, launchedToastSeconds);
}

// ------------------------------------------------------------------ changing the list

void WorkspacesModuleRuntime::saveProfiles(const QList<WorkspaceProfile>& profiles)
{
    // An equal list emits no signals here but is still handed to storage below. Unlike
    // commitProfiles, this path does not ask whether the file has room.
    setProfiles(profiles);
    // A failure is shown by the shell, which hears of every save; the list stays in
    // effect, and is tried again, until it is written.
    profilesSeen_ = context_.storage().saveWorkspacesLater(profiles_);
    if (isRunning_)
        registerProfileHotkeys();
}

bool WorkspacesModuleRuntime::commitProfiles(QList<WorkspaceProfile> profiles, const QList<WorkspaceProfile>& removed,
                                             const QList<WorkspaceProfile>& added)
{
    // Asked before anything is touched, so a refusal leaves the list, the file and the hot keys as
    // they were. The answer rests on the difference alone, so `removed` and `added` must describe
    // exactly how the new list differs from the current one.
    if (!room_.change(removed, added)) {
        NoRoomNotice::show(context_.toastManager(), context_.localization(), PortableStorage::workspacesFilename);
        return false;
    }
    // Goes around setProfiles on purpose: room_ has already taken the change into account, and
    // measuring the whole list again would be wasted work.
    takeProfiles(std::move(profiles));
    profilesSeen_ = context_.storage().saveWorkspacesLater(profiles_);
    if (isRunning_)
        registerProfileHotkeys();
    return true;
}

bool WorkspacesModuleRuntime::upsertProfile(const WorkspaceProfile& profile)
{
    // The caller's profile is left alone and its copy gets the new time, so whatever updatedAt
    // came in is overwritten.
    WorkspaceProfile stamped = profile;
    stamped.updatedAt = IsoDate::nowUtc();
    QList<WorkspaceProfile> list = spare_.copyOf(profiles_);
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const WorkspaceProfile& p) { return p.id == profile.id; });
    QList<WorkspaceProfile> removed;
    // A new profile goes to the end, where it loses a shortcut shared with an earlier one. An
    // edited profile keeps its place and so its precedence.
    if (it == list.end()) {
        list.append(stamped);
    } else {
        // The old version has to be copied out before the next line overwrites it, since room_
        // needs it to work out the change in size.
        removed << *it;
        *it = stamped;
    }
    return commitProfiles(std::move(list), removed, {stamped});
}

void WorkspacesModuleRuntime::deleteProfile(const QUuid& id)
{
    // Collects all profiles with this id, duplicates too, to match what removeIf drops further
    // down; otherwise the size reckoned by room_ would drift from the file.
    QList<WorkspaceProfile> removed;
    for (const WorkspaceProfile& profile : std::as_const(profiles_))
        if (profile.id == id)
            removed << profile;
    // With an unknown id the list does not change, but it is still handed to storage for saving.
    if (removed.isEmpty()) {
        saveProfiles(profiles_);
        return;
    }
    QList<WorkspaceProfile> kept = spare_.copyOf(profiles_);
    kept.removeIf([&id](const WorkspaceProfile& p) { return p.id == id; });
    (void)commitProfiles(std::move(kept), removed, {});
}

void WorkspacesModuleRuntime::moveProfile(const QUuid& id, int offset)
{
    const auto it =
        std::find_if(profiles_.cbegin(), profiles_.cend(), [&](const WorkspaceProfile& p) { return p.id == id; });
    if (it == profiles_.cend())
        return;
    // Turned into an index because the move is made in a copy of the list, where an iterator into
    // profiles_ means nothing.
    const auto from = static_cast<qsizetype>(it - profiles_.cbegin());
    const qsizetype to = from + offset;
    // With three profiles, moving the last (2) by 1 gives 3 and moving the first (0) by -1 gives
    // -1; both are refused before any copy is made.
    if (to < 0 || to >= profiles_.size())
        return;
    QList<WorkspaceProfile> list = spare_.copyOf(profiles_);
    // The order also decides which of two profiles keeps a shared shortcut, and commitProfiles
    // registers the hot keys again in the new order while running.
    list.move(from, to);
    // The same items in another order: the file's size stays.
    (void)commitProfiles(std::move(list), {}, {});
}

WorkspaceProfile WorkspacesModuleRuntime::captureSnapshotProfile(const QString& name) const
{
    WorkspaceProfile profile;
    profile.id = QUuid::createUuid();
    profile.schemaVersion = 1;
    profile.name = name;
    // Layouts and commands are both taken from a single capture, so they describe the same moment.
    WindowTiler::CapturedLayouts captured = context_.windowTiler().captureCurrentWindowLayouts();
    profile.windowLayouts = std::move(captured.layouts);
    profile.appCommands = std::move(captured.commands);
    QStringList apps;
    // There may be several windows of one application, but it should be listed once: windows of B,
    // A and B give apps A and B. The layouts themselves all stay.
    for (const WorkspaceWindowLayout& layout : std::as_const(profile.windowLayouts)) {
        if (!apps.contains(layout.appBundleID))
            apps << layout.appBundleID;
    }
    std::sort(apps.begin(), apps.end());
    profile.apps = apps;
    profile.updatedAt = IsoDate::nowUtc();
    return profile;
}

// ------------------------------------------------------------------ palette and views

QList<CommandPaletteItem> WorkspacesModuleRuntime::commandPaletteItems(const QString& query)
{
    // Builds the matching rows in full, from the same source as commandPaletteRows, so the two
    // cannot offer different entries.
    return commandPaletteRows(query).keptBy(PaletteMatcher(query.trimmed())).all();
}

CommandPaletteRowList WorkspacesModuleRuntime::commandPaletteRows(const QString& query)
{
    const QString title = moduleTitle();
    const QString needle = query.trimmed().toLower();
    QPointer<WorkspacesModuleRuntime> self(this);
    CommandPaletteRowList rows;
    // Matches anywhere in the title plus two extra words, ignoring case. With the title
    // "Workspaces", "switch" finds the row and so does "es la", across the word boundary. An empty
    // query shows it too.
    if (needle.isEmpty() || (title.toLower() + QStringLiteral(" launcher switch")).contains(needle)) {
        rows.append(CommandPaletteItem{
            QStringLiteral("workspaces.switcher.open"),
            title,
            context_.localization().plural(QStringLiteral("module.workspaces.palette.open"), profiles_.size()),
            stackSymbol,
            ModuleID::workspaces,
            context_.hotkeyDisplay(ModuleID::workspaces),
            {QStringLiteral("workspace"), QStringLiteral("workspaces"), QStringLiteral("launch"),
             QStringLiteral("layout")},
            [self] {
                if (self)
                    self->triggerPrimaryAction();
            },
        });
    }
    // One launch row a profile, made only when the palette shows it: a full store holds
    // some 25,000.
    const std::shared_ptr<const WorkspacePaletteList> list = paletteList();
    // The functions share ownership of the palette list, so rows handed out earlier keep reading
    // the profiles they were made from after an edit. Building a row also needs the runtime, and
    // gives an empty item once that is gone.
    rows.append(CommandPaletteRowList::Source{
        .count = list->count(),
        // The module's own filter: the query in the title, the name and "workspace launch".
        .keeps =
            [list](qsizetype k, const PaletteMatcher& query) {
                // Tests the query against one joined phrase. For a profile "Writing" it reads like
                // "Launch Workspace: Writing Writing workspace launch", put together from pieces
                // without building a row.
                const WorkspacePaletteTexts& texts = list->words();
                const PaletteText name = list->text(k, 0);
                return query.isContainedIn({texts.titleBefore.view(), name, texts.titleAfter.view(),
                                            PaletteText::asItStands(u" "), name,
                                            PaletteText::asItStands(u" workspace launch")});
            },
        .found =
            [list](qsizetype k, const PaletteMatcher& query) {
                // Repeats what paletteRow puts in the title, the subtitle and the keywords. A
                // change to those texts there has to be made here too, or the search would miss
                // what the row shows.
                const WorkspacePaletteTexts& texts = list->words();
                const PaletteText name = list->text(k, 0);
                return query.matches({texts.titleBefore.view(), name, texts.titleAfter.view()})
                    || query.matches(texts.countsLine(list->item(k))) || query.matches(u"workspace")
                    || query.matches(u"launch") || query.matches(name);
            },
        .hasSubtitle = [](qsizetype) { return true; },
        .row = [self, list](qsizetype k) { return self ? self->paletteRow(list->item(k)) : CommandPaletteItem{}; },
        .prepare = [list] { list->prepare(); },
    });
    return rows;
}

std::shared_ptr<const WorkspacePaletteList> WorkspacesModuleRuntime::paletteList()
{
    const LocalizationManager& texts = context_.localization();
    // Cached by the address of the list's data and by the language. Edits are made in a separate
    // copy that then replaces profiles_, so the address stands for the content.
    return paletteList_.get(profiles_.constData(), texts.resolvedLanguage(), [this, &texts] {
        return std::make_shared<const WorkspacePaletteList>(
            profiles_, WorkspacePaletteList::Listed{}, 1,
            [](const WorkspaceProfile& profile, int) { return PaletteText::asItStands(profile.name); },
            WorkspacePaletteTexts::make(profiles_, texts));
    });
}

CommandPaletteItem WorkspacesModuleRuntime::paletteRow(const WorkspaceProfile& profile)
{
    QPointer<WorkspacesModuleRuntime> self(this);
    // The action carries its own copy of the profile, so choosing the row launches the content it
    // was made from, even if the profile has since been edited or deleted.
    return CommandPaletteItem{
        QStringLiteral("workspaces.launch.") + profile.id.toString(QUuid::WithoutBraces).toUpper(),
        launchTitle(profile.name, context_.localization()),
        countsLine(profile, context_.localization()),
        QStringLiteral("play.rectangle.on.rectangle"),
        ModuleID::workspaces,
        profile.hotkey,
        {QStringLiteral("workspace"), QStringLiteral("launch"), profile.name.toLower()},
        [self, profile] {
            if (self)
                self->launchWorkspace(profile);
        },
        /*userTitle=*/true,
    };
}

std::unique_ptr<QWidget> WorkspacesModuleRuntime::makeSettingsView()
{
    // The view is made without a parent and belongs to the caller. It keeps a reference to this
    // runtime, which therefore has to outlive it.
    return std::make_unique<WorkspacesSettingsView>(*this);
}

} // namespace qm
