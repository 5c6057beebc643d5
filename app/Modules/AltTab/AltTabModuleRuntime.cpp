/*
 * Runs the window switcher: requests to open it end in open(), which lists windows by recent use,
 * fills a floating panel and starts a session. Long lists are described in steps, the first before
 * the panel shows and the rest from a zero-delay timer. During a session an application-wide event
 * filter turns keys into steps, commits, closings and minimisings. Clicks and activations seen
 * while the module runs keep the order of use current. cleanupSession() ends a session at once,
 * while cards and pictures go when the panel reports its dismissal.
 */
#include "app/Modules/AltTab/AltTabModuleRuntime.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/AltTab/AltTabSettingsView.hpp"
#include "app/Modules/AltTab/AltTabSwitcherView.hpp"
#include "app/Modules/AltTab/AltTabThumbnailCapture.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/AppSettings.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/DesktopLauncher.hpp"
#include "platform/FreedMemory.hpp"
#include "platform/PreferenceStore.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace qm {

namespace {

// Key positions as the stored shortcuts number them (US layout).
namespace Key {
// handleKeyPress() switches on these numbers, so both ways through keyPosition() have to yield the
// same ones.
constexpr std::uint32_t returnKey = 36;
constexpr std::uint32_t tab = 48;
constexpr std::uint32_t escape = 53;
constexpr std::uint32_t q = 12;
constexpr std::uint32_t m = 46;
constexpr std::uint32_t left = 123;
constexpr std::uint32_t right = 124;
constexpr std::uint32_t down = 125;
constexpr std::uint32_t up = 126;
} // namespace Key

FloatingPanelConfiguration switcherConfiguration()
{
    return FloatingPanelConfiguration{
        GlassBackground::Material::hudWindow, GlassBackground::BlendingMode::behindWindow, 18, true, true, true, true};
}

// Where the key sits, whatever the layout and the modifiers held; Qt's key where the
// desktop cannot say (no native scan code).
std::optional<std::uint32_t> keyPosition(const QKeyEvent& key, const HotkeyManager& hotkeys)
{
    // The physical position wins over the letter: on a French layout the key that types A sits
    // where the US layout has Q, and it is that key which closes a window. A scan code the hot key
    // manager cannot place falls through to Qt's key.
    if (key.nativeScanCode() != 0) {
        if (const auto code = hotkeys.keyCodeForNativeScanCode(key.nativeScanCode())) {
            return code;
        }
    }
    switch (key.key()) {
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab. Both give the same position here, and handleKeyPress()
    // works out the direction.
    case Qt::Key_Backtab:
        return Key::tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Key::returnKey;
    case Qt::Key_Escape:
        return Key::escape;
    case Qt::Key_Q:
        return Key::q;
    case Qt::Key_M:
        return Key::m;
    case Qt::Key_Left:
        return Key::left;
    case Qt::Key_Right:
        return Key::right;
    case Qt::Key_Down:
        return Key::down;
    case Qt::Key_Up:
        return Key::up;
    default:
        return std::nullopt;
    }
}

bool isModifierKey(int key)
{
    // The list is wider than Alt because X11 keymaps commonly report the Alt key as Meta while
    // Shift is down. A match only prompts handleFlagsChanged() to look at what is really held, so
    // releasing Shift alone commits nothing.
    return key == Qt::Key_Alt || key == Qt::Key_AltGr || key == Qt::Key_Meta || key == Qt::Key_Shift
        || key == Qt::Key_Control || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

} // namespace

AltTabModuleRuntime::AltTabModuleRuntime(ModuleContext& context, QObject* parent)
    : ModuleRuntimeProtocol(parent), context_(context), applications_(context.platform().launcher->sharedApplications())
{
    PlatformServices& platform = context.platform();
    // Without a window server there is no enumerator, and the methods that list, focus, close or
    // minimise windows check for that. The launcher, the screens and the panel windowing are
    // dereferenced unconditionally and must exist.
    if (platform.windowServer) {
        enumerator_.emplace(*platform.windowServer, applications_, context_.applicationNames(), context_.localization());
    }
    panelController_ =
        std::make_unique<FloatingPanelController>(switcherConfiguration(), *platform.screens, *platform.panelWindowing);
    // Its hot keys step through the open switcher, on and on while held down, as Tab does.
    panelController_->ownsHotkey = [this](const QString& id) { return ownsHotkeyID(id); };
    panelController_->ownHotkeysRepeat = true;
    QPointer<AltTabModuleRuntime> self(this);
    // Covers dismissals that do not come through dismissSwitcher() as well as those that do. After
    // dismissSwitcher() the cleanup runs a second time, which changes nothing.
    panelController_->onDismiss = [self] {
        if (self) {
            self->cleanupSession();
            self->letGoOfPictures();
        }
    };
    // An Alt released before the grab took hold would otherwise leave the switcher open.
    connect(
        panelController_.get(), &FloatingPanelController::keyboardTaken, this,
        [this] {
            if (sessionOpen_ && openedWithOptionHeld_) {
                handleFlagsChanged(heldModifiers());
            }
        },
        Qt::QueuedConnection);

    // The signal comes for changes to other settings too, so the hot key is registered again only
    // when the shortcut's text differs from the one last used. While stopped nothing is
    // registered; start() does it.
    connect(&context, &ModuleContext::cachedSettingsChanged, this, [this] {
        if (isRunning_ && context_.hotkeyDisplay(ModuleID::alttab) != backwardShortcut_) {
            registerBackwardHotkey();
        }
    });
    // Single shot with no delay: each step of the listing is one turn of the event loop, and
    // continueListing() starts the timer again itself. Key presses and painting get their turn
    // between steps.
    listingTurn_.setSingleShot(true);
    listingTurn_.setInterval(0);
    connect(&listingTurn_, &QTimer::timeout, this, &AltTabModuleRuntime::continueListing);
    loadPreferencesFromStorage();
}

AltTabModuleRuntime::~AltTabModuleRuntime()
{
    // Cleared first, so that the panel controller cannot call back into a runtime that is being
    // torn down.
    panelController_->onDismiss = nullptr;
    cancelThumbnails();
    removeSessionMonitors();
}

// ------------------------------------------------------------------ observable state

void AltTabModuleRuntime::setRunning(bool running)
{
    if (isRunning_ != running) {
        isRunning_ = running;
        emit isRunningChanged(running);
    }
}

void AltTabModuleRuntime::setWindows(AltTabWindowList windows)
{
    windows_ = std::move(windows);
    emit windowsChanged();
}

void AltTabModuleRuntime::setSelectedIndex(int index)
{
    // The index is not checked against the list here; callers keep it in range, and
    // commitSelected() and handleKeyPress() check it again before using it.
    if (selectedIndex_ != index) {
        selectedIndex_ = index;
        emit selectedIndexChanged(index);
    }
}

void AltTabModuleRuntime::setReleaseOptionToSwitch(bool on)
{
    if (releaseOptionToSwitch_ != on) {
        releaseOptionToSwitch_ = on;
        emit releaseOptionToSwitchChanged(on);
    }
    // Reached also when the value did not change. While preferences are being loaded,
    // persistPreferencesToStorage() returns at once, so showing a stored value does not write it
    // back.
    persistPreferencesToStorage();
}

void AltTabModuleRuntime::setIncludeMinimizedWindows(bool on)
{
    if (includeMinimizedWindows_ != on) {
        includeMinimizedWindows_ = on;
        emit includeMinimizedWindowsChanged(on);
    }
    persistPreferencesToStorage();
}

void AltTabModuleRuntime::setShowLiveThumbnails(bool on)
{
    if (showLiveThumbnails_ != on) {
        showLiveThumbnails_ = on;
        emit showLiveThumbnailsChanged(on);
        // Takes effect at once for retained window contents; a session already open keeps the
        // capture it has, or goes on without one.
        followLiveThumbnails();
    }
    persistPreferencesToStorage();
}

QString AltTabModuleRuntime::moduleTitle() const
{
    return context_.localization().string(QStringLiteral("module.alttab.title"));
}

Qt::KeyboardModifiers AltTabModuleRuntime::heldModifiers() const
{
    return context_.platform().panelWindowing->heldModifiers();
}

QSizeF AltTabModuleRuntime::panelSize(int windowCount)
{
    // Up to four cards share a line, and a fifth window brings the taller panel. One window gives
    // 440 × 268, three give 3 * 212 + 44 = 680 by 268, and five or more give 4 * 212 + 44 = 892 by
    // 446.
    const double width = windowCount < 2 ? 440 : std::min(windowCount, 4) * 212 + 44;
    return QSizeF(width, windowCount < 5 ? 268 : 446);
}

// ------------------------------------------------------------------ preferences

void AltTabModuleRuntime::loadPreferencesFromStorage()
{
    // Stays set until showPreferences() clears it at the end, so nothing in between is persisted
    // by the setters.
    isLoadingConfig_ = true;
    AppSettings settings = context_.cachedSettings();
    struct Legacy {
        const QString& key;
        bool AppSettings::*field;
    };
    // Pairs each old preference key with the settings field that replaces it. An old key that is
    // still present overrides the field.
    const Legacy legacy[] = {
        {legacyReleaseOptionKey, &AppSettings::altTabReleaseOption},
        {legacyIncludeMinimizedKey, &AppSettings::altTabIncludeMinimized},
        {legacyLiveThumbnailsKey, &AppSettings::altTabLiveThumbnails},
    };
    bool changed = false;
    QStringList found;
    PreferenceStore* defaults = context_.platform().preferences.get();
    for (const Legacy& l : legacy) {
        if (!defaults || !defaults->contains(l.key)) {
            continue;
        }
        const bool value = defaults->value(l.key).toBool();
        if (settings.*l.field != value) {
            settings.*l.field = value;
            changed = true;
        }
        // Noted even when the value already agrees, so that the old key is removed in that case as
        // well.
        found << l.key;
    }
    // Nothing is written when the old keys brought no change, and that counts as saved. Otherwise
    // only these three fields are copied into the settings on disk, which leaves the other fields
    // there as they are.
    const bool saved = !changed || context_.writeSettingsNow([&settings](AppSettings& onDisk) {
        onDisk.altTabReleaseOption = settings.altTabReleaseOption;
        onDisk.altTabIncludeMinimized = settings.altTabIncludeMinimized;
        onDisk.altTabLiveThumbnails = settings.altTabLiveThumbnails;
    });
    // An old key whose value did not reach the file stays for the next start.
    if (saved) {
        // `defaults` is not null here: `found` has entries only if the store exists.
        for (const QString& key : std::as_const(found)) {
            defaults->remove(key);
        }
    }
    showPreferences(settings);
}

void AltTabModuleRuntime::showPreferences(const AppSettings& settings)
{
    // The setters below would otherwise each write the settings back, the first of them while the
    // other two switches still held their old values.
    isLoadingConfig_ = true;
    setReleaseOptionToSwitch(settings.altTabReleaseOption);
    setIncludeMinimizedWindows(settings.altTabIncludeMinimized);
    setShowLiveThumbnails(settings.altTabLiveThumbnails);
    isLoadingConfig_ = false;
}

void AltTabModuleRuntime::persistPreferencesToStorage()
{
    if (isLoadingConfig_) {
        return;
    }
    const bool taken = context_.writeSettings([this](AppSettings& s) {
        s.altTabReleaseOption = releaseOptionToSwitch_;
        s.altTabIncludeMinimized = includeMinimizedWindows_;
        s.altTabLiveThumbnails = showLiveThumbnails_;
    });
    // The settings file had no room for it: the switches show what is in effect.
    if (!taken) {
        // This cannot loop: showPreferences() sets the loading flag, so its setters do not try to
        // write again.
        showPreferences(context_.cachedSettings());
    }
}

// ------------------------------------------------------------------ lifecycle

void AltTabModuleRuntime::start()
{
    loadPreferencesFromStorage();
    registerBackwardHotkey();
    // The check on the connection keeps a second start() without a stop() from connecting twice,
    // which would run each handler twice per event.
    if (WindowServer* windows = context_.platform().windowServer.get(); windows && !activeWindowWatch_) {
        activeWindowWatch_ =
            connect(windows, &WindowServer::activeWindowChanged, this, &AltTabModuleRuntime::noteActiveWindow);
        PanelWindowing& windowing = *context_.platform().panelWindowing;
        clickWatch_ =
            connect(&windowing, &PanelWindowing::pointerPressed, this, &AltTabModuleRuntime::noteClickedWindow);
        clicks_.emplace(windowing.watchPointerPresses());
    }
    // Has to come before followLiveThumbnails(), which reads isRunning_ to decide whether window
    // contents are retained.
    setRunning(true);
    followLiveThumbnails();
    // Put off to the event loop so that start() returns without waiting for the drawing.
    QTimer::singleShot(0, this, &AltTabModuleRuntime::rehearseOpening);
}

void AltTabModuleRuntime::rehearseOpening()
{
    // Once, on the first idle turn after the start: the panel's window, the connection that
    // watches presses, and the fonts, glyphs and styles of a switcher drawn off screen over a
    // stand-in window. The first Alt+Tab then costs what every later one does.
    if (!isRunning_ || sessionOpen_ || panelController_->panel()) {
        return;
    }
    panelController_->prepare(panelSize(1));
    AltTabWindowEntry::Fields standIn;
    standIn.appName = standIn.windowTitle = moduleTitle();
    standIn.isMinimized = true;
    const AltTabWindowList listed =
        std::exchange(windows_, AltTabWindowList{std::make_shared<AltTabWindowEntry>(standIn)});
    {
        // The inner block destroys the view before the real list returns, so it never sees those
        // windows. It gets no actions, since nobody can click it.
        AltTabSwitcherView view(*this, context_.permissionManager().isScreenRecordingGranted(), {});
        view.resize(panelSize(1).toSize());
        QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&picture);
    }
    windows_ = listed;
}

void AltTabModuleRuntime::stop()
{
    context_.hotkeyManager().unregister(backwardHotkeyID);
    // Forgets the shortcut that went with the registration just removed; the next start() reads it
    // afresh.
    backwardShortcut_.clear();
    dismissSwitcher();
    // Disconnecting also makes the stored connection test false, which is what lets a later
    // start() connect again.
    disconnect(activeWindowWatch_);
    disconnect(clickWatch_);
    clicks_.reset();
    setRunning(false);
    // Runs after setRunning(false), so retaining window contents is switched off whatever the
    // thumbnail preference says.
    followLiveThumbnails();
}

void AltTabModuleRuntime::reloadConfiguration()
{
    loadPreferencesFromStorage();
    if (isRunning_) {
        registerBackwardHotkey();
    }
}

void AltTabModuleRuntime::registerBackwardHotkey()
{
    HotkeyManager& hotkeys = context_.hotkeyManager();
    // The old registration goes first, also when the new shortcut turns out to have no backward
    // form; otherwise the former combination would go on working.
    hotkeys.unregister(backwardHotkeyID);
    // Remembered before parsing: text that does not parse is then not tried again at each settings
    // change, only when it differs.
    backwardShortcut_ = context_.hotkeyDisplay(ModuleID::alttab);
    const auto forward = HotkeyDescriptor::parse(backwardShortcut_.trimmed());
    if (!forward || (forward->modifiers & HotkeyDescriptor::shiftMask)) {
        return; // with Shift in the shortcut itself, the panel's own keys go backwards
    }
    // The same key with Shift added: a shortcut of Alt+Tab gives Alt+Shift+Tab.
    const HotkeyDescriptor backward(forward->keyCode, forward->modifiers | HotkeyDescriptor::shiftMask);
    QPointer<AltTabModuleRuntime> self(this);
    (void)hotkeys.registerHotkey(backwardHotkeyID, backward, [self] {
        if (!self) {
            return;
        }
        // With the switcher open the hot key moves one window back; otherwise it opens the
        // switcher with the last window selected.
        if (self->panelController_->isVisible()) {
            self->selectPrevious();
        } else {
            self->open(Opening::backwardHotkey);
        }
    });
}

void AltTabModuleRuntime::followLiveThumbnails()
{
    // Covered windows read whole only when their contents are kept off screen all along.
    if (WindowThumbnails* thumbnails = context_.platform().windowThumbnails.get()) {
        // Called from start(), stop() and the preference's setter, the three places where one of
        // these two conditions changes.
        thumbnails->setRetainingContents(isRunning_ && showLiveThumbnails_);
    }
}

// ------------------------------------------------------------------ the contract

std::optional<ControlCenterModuleState> AltTabModuleRuntime::controlCenterState() const
{
    ControlCenterModuleState state;
    state.isActive = panelController_->isVisible();
    state.statusText = ShortcutText::forDisplay(context_.hotkeyDisplay(ModuleID::alttab));
    return state;
}

void AltTabModuleRuntime::triggerPrimaryAction()
{
    if (panelController_->isVisible()) {
        // Shift is read from the keyboard because this call carries no key event. The control
        // centre and a repeated hot key both come through here.
        if (heldModifiers().testFlag(Qt::ShiftModifier)) {
            selectPrevious();
        } else {
            selectNext();
        }
        return;
    }
    open(Opening::tile);
}

void AltTabModuleRuntime::hotkeyPressed()
{
    // An open switcher is stepped, not opened anew, so pressing Tab again with Alt held walks
    // along the list.
    if (panelController_->isVisible()) {
        triggerPrimaryAction();
        return;
    }
    open(Opening::hotkey);
}

std::unique_ptr<QWidget> AltTabModuleRuntime::makeSettingsView() { return std::make_unique<AltTabSettingsView>(*this); }

bool AltTabModuleRuntime::ownsHotkeyID(const QString& id) const { return id == hotkeyID() || id == backwardHotkeyID; }

QList<CommandPaletteItem> AltTabModuleRuntime::commandPaletteItems(const QString& query)
{
    // The rows are built first and then narrowed by the palette's own matcher, so a row has to
    // satisfy both this module's filter and that one.
    return commandPaletteRows(query).keptBy(PaletteMatcher(query.trimmed())).all();
}

CommandPaletteRowList AltTabModuleRuntime::commandPaletteRows(const QString& query)
{
    const QString title = moduleTitle();
    const QString subtitle = context_.localization().string(QStringLiteral("module.alttab.subtitle"));
    const QString q = query.trimmed().toLower();
    QPointer<AltTabModuleRuntime> self(this);
    CommandPaletteRowList rows;
    const QString searched = (title + QLatin1Char(' ') + subtitle + QStringLiteral(" alttab window switch")).toLower();
    // An empty query offers the switcher's row alone. Window rows need some text, because the
    // method returns just below when there is none.
    if (q.isEmpty() || searched.contains(q)) {
        rows.append(CommandPaletteItem{
            QStringLiteral("alttab.switcher.open"),
            title,
            subtitle,
            QStringLiteral("macwindow.on.rectangle"),
            ModuleID::alttab,
            context_.hotkeyDisplay(ModuleID::alttab),
            {QStringLiteral("alttab"), QStringLiteral("window"), QStringLiteral("switcher"), QStringLiteral("focus")},
            [self] {
                if (self) {
                    self->openSwitcher(true);
                }
            }});
    }
    if (q.isEmpty() || !enumerator_) {
        return rows;
    }
    // The windows are asked of the X server once while the palette shows, not at each key.
    std::shared_ptr<const PaletteWindows> windows = paletteWindows_.lock();
    if (!windows) {
        windows = listPaletteWindows();
        paletteWindows_ = windows;
    }
    // The callbacks share one listing and address it by row number, so `searched` and `rows` must
    // stay the same length and in the same order.
    rows.append(CommandPaletteRowList::Source{
        .count = windows->rows.size(),
        // The module's own filter: the query in the application's name, the window's title
        // and "switch window".
        .keeps = [windows](qsizetype k,
                           const PaletteMatcher& query) { return query.isContainedIn(windows->searched.at(k).view()); },
        .found = [windows](qsizetype k,
                           const PaletteMatcher& query) { return CommandPaletteRowList::matches(windows->rows.at(k), query); },
        .hasSubtitle = [windows](qsizetype k) { return !windows->rows.at(k).subtitle.value_or(QString()).isEmpty(); },
        .row = [windows](qsizetype k) { return windows->rows.at(k); },
    });
    return rows;
}

std::shared_ptr<const AltTabModuleRuntime::PaletteWindows> AltTabModuleRuntime::listPaletteWindows()
{
    QPointer<AltTabModuleRuntime> self(this);
    auto windows = std::make_shared<PaletteWindows>();
    // Described only as far as the palette offers windows.
    std::optional<AltTabWindowListing> listing = startListing();
    const AltTabWindowList listed = listing ? listing->next(paletteWindowLimit) : AltTabWindowList();
    for (qsizetype i = 0; i < std::min<qsizetype>(listed.size(), paletteWindowLimit); ++i) {
        const std::shared_ptr<AltTabWindowEntry> entry = listed[i];
        // Prepared once per window, since each keystroke searches this text again.
        windows->searched << PreparedPaletteText(entry->appName() + QLatin1Char(' ') + entry->windowTitle()
                                                 + QStringLiteral(" switch window"));
        windows->rows << CommandPaletteItem{
            QStringLiteral("alttab.window.") + QString::number(entry->windowID()),
            context_.localization().string(QStringLiteral("module.alttab.palette.switch_to"),
                                           {{QStringLiteral("app"), entry->appName()}}),
            entry->windowTitle(),
            QStringLiteral("macwindow"),
            ModuleID::alttab,
            entry->isMinimized()
                ? std::optional<QString>(context_.localization().string(QStringLiteral("module.alttab.minimized")))
                : std::nullopt,
            {entry->appName().toLower(), QStringLiteral("window"), QStringLiteral("switch")},
            [self, entry] {
                // The row owns its entry and so can still switch to the window after the palette's
                // listing has gone; only the runtime itself has to be checked for.
                if (self) {
                    self->switchTo(*entry);
                }
            },
            /*userTitle=*/true,
            /*userSubtitle=*/true};
    }
    return windows;
}

// ------------------------------------------------------------------ sessions

void AltTabModuleRuntime::openSwitcher(bool fromPaletteOrMenu)
{
    // The difference matters for Alt: an opening from the palette or a menu never commits when Alt
    // is released, while a tile's does if Alt was held.
    open(fromPaletteOrMenu ? Opening::paletteOrMenu : Opening::tile);
}

void AltTabModuleRuntime::open(Opening opening)
{
    PermissionManager& permissions = context_.permissionManager();
    permissions.refreshStatus();
    std::optional<AltTabWindowListing> listing = startListing();
    // Going backwards selects the last window: all of them first.
    AltTabWindowList listed;
    if (listing) {
        // A forward opening describes just the first few windows so that the panel appears soon;
        // continueListing() fetches the rest.
        listed = listing->next(opening == Opening::backwardHotkey ? std::numeric_limits<qsizetype>::max() : firstLook);
    }
    // Covers a missing window server as well as a desktop without windows. Nothing of the session
    // has been touched yet, so returning here leaves no state to undo.
    if (listed.isEmpty()) {
        context_.toastManager().showMessage(context_.localization().string(QStringLiteral("module.alttab.no_windows")),
                                            QStringLiteral("macwindow.on.rectangle"), false, noWindowsToastSeconds);
        return;
    }
    // What an earlier session may have left running goes before the list is replaced: its capture
    // and its unfinished listing both belong to the old windows.
    cancelThumbnails();
    listing_.reset();
    const int count = static_cast<int>(listed.size());
    setWindows(std::move(listed));
    // The list is in order of use, so index 0 is normally the window in use and index 1 the one
    // before it. With five windows a forward opening selects 1 and a backward one 4; a single
    // window is selected as 0 either way.
    setSelectedIndex(opening == Opening::backwardHotkey ? count - 1 : (count >= 2 ? 1 : 0));
    // A hot key with Alt in it was pressed with Alt down, however soon it was let go;
    // whether it still is down is read once the panel holds the keyboard.
    const auto shortcut = HotkeyDescriptor::parse(context_.hotkeyDisplay(ModuleID::alttab).trimmed());
    const bool hotkeyWithAlt = (opening == Opening::hotkey || opening == Opening::backwardHotkey) && shortcut
        && (shortcut->modifiers & HotkeyDescriptor::optionMask) != 0;
    // Decides whether letting go of Alt commits, and is cleared again on the first such release or
    // when the session ends.
    openedWithOptionHeld_ =
        opening != Opening::paletteOrMenu && (hotkeyWithAlt || heldModifiers().testFlag(Qt::AltModifier));

    // The actions live in the view and may be called after the runtime has gone, so each checks
    // this pointer first.
    QPointer<AltTabModuleRuntime> self(this);
    AltTabSwitcherView::Actions actions;
    actions.commit = [self](const std::shared_ptr<AltTabWindowEntry>& entry) {
        if (self) {
            self->commitSelection(entry);
        }
    };
    actions.closeWindow = [self](const std::shared_ptr<AltTabWindowEntry>& entry) {
        if (self) {
            self->closeWindow(entry);
        }
    };
    actions.minimizeWindow = [self](const std::shared_ptr<AltTabWindowEntry>& entry) {
        if (self) {
            self->minimizeWindow(entry);
        }
    };
    actions.openPermissions = [self] {
        if (self) {
            // The switcher goes first, so that its panel does not stay over the settings window
            // with the keyboard in hand.
            self->dismissSwitcher();
            self->context_.openSettings(SettingsDestination::permissions());
        }
    };
    actions.cancel = [self] {
        if (self) {
            self->dismissSwitcher();
        }
    };
    // Ready before the cards, which ask for the pictures of those in view as they are made.
    startThumbnailsIfWanted();
    panelController_->setContent(
        std::make_unique<AltTabSwitcherView>(*this, permissions.isScreenRecordingGranted(), std::move(actions)));
    // Set before the panel is shown: the handler for keyboardTaken and continueListing() both do
    // nothing without an open session.
    sessionOpen_ = true;
    installSessionMonitors();
    // Windows still to describe make the panel no larger: it is at its largest from five on.
    panelController_->showCentered(panelSize(count), panelVerticalRatio);
    emit controlCenterStateChanged();
    // `listing` has a value here, because without one `listed` would have been empty and the
    // method would have returned.
    if (!listing->isDone()) {
        listing_ = std::move(listing);
        listingTurn_.start();
    }
}

void AltTabModuleRuntime::continueListing()
{
    // A timer turn can still arrive after the session has ended.
    if (!listing_ || !sessionOpen_) {
        return;
    }
    const AltTabWindowList more = listing_->next(listingStep);
    // A step may yield nothing when the filters leave out all its windows. That is not the end of
    // the list; only isDone() is.
    if (!more.isEmpty()) {
        // Windows are added at the end only, so the selected index keeps pointing at the same
        // window.
        windows_ << more;
        emit windowsChanged();
    }
    if (listing_->isDone()) {
        listing_.reset();
    } else {
        listingTurn_.start();
    }
}

void AltTabModuleRuntime::showingCards(qsizetype from, qsizetype count)
{
    if (enumerator_ && from < windows_.size() && count > 0) {
        // A negative `from` is raised to 0, and mid() stops at the end of the list: with ten
        // windows, 8 and a count of 4 give the last two. Icons are read only for cards in view.
        enumerator_->readIcons(windows_.mid(std::max<qsizetype>(from, 0), count));
    }
    if (capture_) {
        // Without a capture, because live thumbnails are off, not permitted or not available, the
        // cards get icons alone.
        capture_->follow(windows_, from, count);
    }
}

std::optional<AltTabWindowListing> AltTabModuleRuntime::startListing()
{
    if (!enumerator_) {
        return std::nullopt;
    }
    // The notice of a click or an activation just before the hot key may still be on its way.
    context_.platform().panelWindowing->readPendingPointerPresses();
    // Pending clicks and the active window are noted before the sort below, which would otherwise
    // use an order one step old.
    noteActiveWindow();
    // The order is known before any window is described: filters only leave windows out.
    QList<WindowID> order = enumerator_->candidates();
    if (!useOrder_.windows().isEmpty()) {
        // Windows no longer among the candidates are dropped from the remembered order before it
        // is used for sorting.
        useOrder_.keepOnly(order);
    }
    useOrder_.sort(order);
    return AltTabWindowListing(*enumerator_, std::move(order), includeMinimizedWindows_);
}

void AltTabModuleRuntime::noteActiveWindow()
{
    // Only a change counts: a window switched to that took no focus stays the last used.
    const auto active = context_.platform().windowServer->activeWindow();
    if (active && active != lastActiveWindow_) {
        useOrder_.noteUse(*active);
    }
    // Stored also when no window is active, so that going from a window to none and back to the
    // same one counts as a new use.
    lastActiveWindow_ = active;
}

void AltTabModuleRuntime::noteClickedWindow()
{
    // A click raises the window it lands on: the user went to it, also when the focus
    // stays where it was (on that window already, or it takes none).
    if (const auto clicked = context_.platform().windowServer->windowUnderPointer()) {
        useOrder_.noteUse(*clicked);
    }
}

void AltTabModuleRuntime::switchTo(AltTabWindowEntry& entry)
{
    if (enumerator_) {
        enumerator_->focusWindow(entry);
        // Noted at once, without waiting for the window server to report the activation, so the
        // next opening already has this window first.
        useOrder_.noteUse(entry.windowID());
    }
}

void AltTabModuleRuntime::startThumbnailsIfWanted()
{
    // Asked at each opening, so a permission granted meanwhile takes effect with the next session.
    if (showLiveThumbnails_ && context_.permissionManager().isScreenRecordingGranted()) {
        startThumbnails();
    }
}

void AltTabModuleRuntime::startThumbnails()
{
    WindowThumbnails* source = context_.platform().windowThumbnails.get();
    if (!source || !source->isAvailable()) {
        return;
    }
    // Nothing is captured yet; showingCards() tells the capture which windows to follow once the
    // cards exist.
    capture_ = std::make_unique<AltTabThumbnailCapture>(*source);
}

void AltTabModuleRuntime::cancelThumbnails()
{
    if (capture_) {
        capture_->cancel();
        capture_.reset();
    }
}

void AltTabModuleRuntime::selectNext()
{
    const int n = static_cast<int>(windows_.size());
    if (n > 0) {
        // Wraps at the end: with five windows, index 4 goes to (4 + 1) % 5 = 0.
        setSelectedIndex((selectedIndex_ + 1) % n);
    }
}

void AltTabModuleRuntime::selectPrevious()
{
    const int n = static_cast<int>(windows_.size());
    if (n > 0) {
        // Adding n keeps the left side from going negative, since % in C++ keeps the sign: from
        // index 0 of five windows, (0 - 1 + 5) % 5 = 4, whereas -1 % 5 would be -1.
        setSelectedIndex((selectedIndex_ - 1 + n) % n);
    }
}

void AltTabModuleRuntime::commitSelected()
{
    // With nothing valid selected, committing just closes the switcher.
    if (selectedIndex_ < 0 || selectedIndex_ >= windows_.size()) {
        dismissSwitcher();
        return;
    }
    commitSelection(windows_[selectedIndex_]);
}

void AltTabModuleRuntime::commitSelection(const std::shared_ptr<AltTabWindowEntry>& entry)
{
    // The keyboard goes back before the window is raised, so that it takes the focus.
    dismissSwitcher();
    if (entry) {
        switchTo(*entry);
    }
}

bool AltTabModuleRuntime::hasAccessibility() { return context_.permissionManager().isAccessibilityGranted(); }

void AltTabModuleRuntime::showAccessibilityToast()
{
    context_.toastManager().showMessage(
        context_.localization().string(QStringLiteral("ui.permissions.accessibility_desc")),
        QStringLiteral("hand.raised"), true, accessibilityToastSeconds);
}

void AltTabModuleRuntime::closeWindow(const std::shared_ptr<AltTabWindowEntry>& entry)
{
    if (!entry || !enumerator_) {
        return;
    }
    if (!hasAccessibility()) {
        showAccessibilityToast();
        return;
    }
    // A window that went away meanwhile is as good as closed.
    if (!enumerator_->closeWindow(*entry) && enumerator_->exists(*entry)) {
        return;
    }
    AltTabWindowList remaining = windows_;
    // Works on a copy and compares ids. `entry` may refer into windows_, which the next line
    // replaces, so it is not used after that.
    remaining.removeIf([id = entry->id()](const auto& e) { return e->id() == id; });
    setWindows(std::move(remaining));
    if (windows_.isEmpty()) {
        dismissSwitcher();
        return;
    }
    // The index stays, which selects the window that followed the closed one. If the last was
    // closed it moves back: index 4 of five windows becomes min(4, 3) = 3.
    setSelectedIndex(std::min(selectedIndex_, static_cast<int>(windows_.size()) - 1));
}

void AltTabModuleRuntime::minimizeWindow(const std::shared_ptr<AltTabWindowEntry>& entry)
{
    if (!entry || !enumerator_) {
        return;
    }
    if (!hasAccessibility()) {
        showAccessibilityToast();
        return;
    }
    // The window stays in the list and the switcher stays open; unlike closing, this changes
    // neither the list nor the selection.
    enumerator_->minimizeWindow(*entry);
}

void AltTabModuleRuntime::dismissSwitcher()
{
    panelController_->dismiss();
    // Not left to onDismiss, which comes only after the fade: until then the event filter, the
    // listing and the capture would go on working for a switcher already given up.
    cleanupSession();
}

void AltTabModuleRuntime::letGoOfPictures()
{
    // Out of sight at last (after the fade): the cards go, and every picture with them, then
    // what the allocator kept of them; over a thousand windows that is hundreds of
    // megabytes. The list stays until the next opening, with its titles and icons.
    panelController_->setContent(nullptr);
    for (const auto& entry : std::as_const(windows_)) {
        if (!entry->thumbnail().isNull()) {
            entry->setThumbnail(QImage());
        }
    }
    FreedMemory::returnSoon();
}

void AltTabModuleRuntime::cleanupSession()
{
    // Safe to repeat: each step does nothing the second time, and sessionOpen_ keeps the state
    // change from being announced twice.
    listing_.reset();
    listingTurn_.stop();
    cancelThumbnails();
    removeSessionMonitors();
    openedWithOptionHeld_ = false;
    if (sessionOpen_) {
        sessionOpen_ = false;
        emit controlCenterStateChanged();
    }
}

// ------------------------------------------------------------------ keys

void AltTabModuleRuntime::installSessionMonitors()
{
    // Removing first keeps the flag and the installed filter in step when one session follows
    // another without a cleanup.
    removeSessionMonitors();
    // Installed on the application, so that keys are seen before whichever widget in the panel has
    // the focus.
    qApp->installEventFilter(this);
    monitorsInstalled_ = true;
}

void AltTabModuleRuntime::removeSessionMonitors()
{
    if (monitorsInstalled_) {
        // The application object may already be gone when the destructor calls this at shutdown.
        if (qApp) {
            qApp->removeEventFilter(this);
        }
        monitorsInstalled_ = false;
    }
}

void AltTabModuleRuntime::handleFlagsChanged(Qt::KeyboardModifiers flags)
{
    // Commits only if Alt was down at the opening, the preference asks for it and Alt is no longer
    // held.
    if (!panelController_->isVisible() || !openedWithOptionHeld_ || !releaseOptionToSwitch_
        || flags.testFlag(Qt::AltModifier)) {
        return;
    }
    // Cleared before committing, so that one release of Alt commits once, however many modifier
    // releases follow.
    openedWithOptionHeld_ = false;
    commitSelected();
}

bool AltTabModuleRuntime::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Qt delivers a key to the native window object and then to the widget. Taking only the
    // widget's event makes each press count once, and it makes the cast below valid.
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType()) {
        return false;
    }
    QWidget* panel = panelController_->panel();
    // Keys for the program's other windows pass untouched.
    if (!panel || static_cast<QWidget*>(watched)->window() != panel || !panelController_->isVisible()) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (type == QEvent::KeyRelease) {
        if (isModifierKey(key->key())) {
            // The state is read from the keyboard, since a release event does not reliably say
            // which modifiers remain down afterwards.
            handleFlagsChanged(heldModifiers());
        }
        // Releases are never swallowed, so widgets still see the end of each key press.
        return false;
    }
    return handleKeyPress(*key);
}

bool AltTabModuleRuntime::handleKeyPress(const QKeyEvent& key)
{
    const auto position = keyPosition(key, context_.hotkeyManager());
    // False hands the key on to the focused widget; true, as returned below for the switcher's own
    // keys, keeps it from going there.
    if (!position) {
        return false;
    }
    // The list can be shorter than the index expects, so closing and minimising check it here.
    // Stepping guards against an empty list itself.
    const bool inRange = selectedIndex_ >= 0 && selectedIndex_ < windows_.size();
    switch (*position) {
    case Key::tab:
        // A position taken from the scan code is the same for both directions, so Shift is looked
        // for here; Backtab covers events that carry only Qt's key.
        if (key.modifiers().testFlag(Qt::ShiftModifier) || key.key() == Qt::Key_Backtab) {
            selectPrevious();
        } else {
            selectNext();
        }
        return true;
    case Key::up:
        selectPrevious();
        return true;
    case Key::down:
        selectNext();
        return true;
    // The arrows move the way they point: right to left, the next card stands on the left.
    case Key::left:
        context_.localization().isRTL() ? selectNext() : selectPrevious();
        return true;
    case Key::right:
        context_.localization().isRTL() ? selectPrevious() : selectNext();
        return true;
    case Key::returnKey:
        commitSelected();
        return true;
    case Key::q:
        if (inRange) {
            closeWindow(windows_[selectedIndex_]);
        }
        // Taken even when no window is selected, so the key does nothing else in the panel.
        return true;
    case Key::m:
        if (inRange) {
            minimizeWindow(windows_[selectedIndex_]);
        }
        return true;
    case Key::escape:
        dismissSwitcher();
        return true;
    default:
        // Positions outside this set can come from the scan code, and those keys go on to the
        // widgets.
        return false;
    }
}

} // namespace qm
