/*
 * Keeps a chevron and a separator in the tray and drives the hiding of other icons from one flag,
 * isCollapsed_. User actions and the auto-collapse timer go through setCollapsed(), which changes
 * the flag, redraws our items and then hides or shows the foreign icons. hideForeignIcons() is
 * also re-entered by the docking retry and by the tray watch, and may undo a collapse that failed.
 * start() loads the preferences, creates the items and applies the stored starting state; stop()
 * returns to expanded before removing them. Preference setters store first and then show whatever
 * value remained in effect.
 */
#include "app/Modules/MenuBarManager/MenuBarManagerModuleRuntime.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/SettingsDestination.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/MenuBarManager/MenuBarManagerSettingsView.hpp"
#include "app/UI/DesignSystem/TrayIconArt.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/AppSettings.hpp"
#include "platform/PreferenceStore.hpp"
#include "platform/TrayHider.hpp"

#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <algorithm>

namespace qm {

namespace {

// The separator: a thin "|", outlined like the other tray glyphs so that it reads on any
// panel; nothing at all while collapsed.
QIcon separatorIcon(bool collapsed)
{
    // The bar is centred on the canvas: 29 + 6 + 29 = 64 across and 12 + 40 + 12 = 64 down. While
    // collapsed the icon is a transparent picture rather than a null icon, so the tray item still
    // has one.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    if (collapsed)
        return QIcon(pixmap);
    QPainter painter(&pixmap);
    painter.fillRect(QRectF(29, 12, 6, 40), Qt::black);
    painter.end();
    return TrayIconArt::outlined(QIcon(pixmap));
}

} // namespace

const QList<MenuBarManagerModuleRuntime::AutoCollapseOption>& MenuBarManagerModuleRuntime::autoCollapseOptions()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<AutoCollapseOption> options = {{0}, {5}, {10}, {15}, {30}};
    return options;
}

MenuBarManagerModuleRuntime::MenuBarManagerModuleRuntime(ModuleContext& context, QObject* parent)
    : MenuBarManagerModuleRuntime(context, Options{}, parent)
{ }

MenuBarManagerModuleRuntime::MenuBarManagerModuleRuntime(ModuleContext& context, Options options, QObject* parent)
    : ModuleRuntimeProtocol(parent), context_(context), options_(options)
{
    // Both flags are checked again when the delay ends, so a late timeout does nothing once the
    // module has stopped or the tray is already collapsed.
    connect(&autoCollapseTimer_, &ContinuousTimer::timeout, this, [this] {
        if (isRunning_ && !isCollapsed_)
            setCollapsed(true);
    });
    // Single-shot: hideForeignIcons() arms it again for each further try, so the retries end by
    // themselves once the icons have docked.
    dockRetryTimer_.setSingleShot(true);
    dockRetryTimer_.setInterval(options_.dockRetryInterval);
    connect(&dockRetryTimer_, &QTimer::timeout, this, [this] {
        if (isRunning_ && isCollapsed_)
            hideForeignIcons();
    });
    // Texts and the chevron's direction depend on the language. While stopped this has no effect,
    // because no item or menu exists.
    connect(&context_.localization(), &LocalizationManager::resolvedLanguageChanged, this,
            &MenuBarManagerModuleRuntime::applyStatusItemPresentation);
    // A run that ended while collapsed, without expanding, left icons hidden.
    if (TrayHider* hider = context_.platform().trayHider.get())
        hider->showHidden();
    loadPreferences();
    // Only the flag is set here, so that the state reads as start() will leave it; the tray is not
    // touched before start().
    setCollapsedValue(startCollapsedOnLaunch_);
}

MenuBarManagerModuleRuntime::~MenuBarManagerModuleRuntime()
{
    if (isRunning_)
        stop();
}

// ------------------------------------------------------------------ observable setters

void MenuBarManagerModuleRuntime::setRunning(bool running)
{
    if (isRunning_ != running) {
        isRunning_ = running;
        emit isRunningChanged(running);
    }
}

void MenuBarManagerModuleRuntime::setCollapsedValue(bool collapsed)
{
    // The watch is dropped even if the flag is already false, and before listeners hear of the
    // change, so a tray change that follows the expand no longer leads back into hiding.
    if (!collapsed)
        stopFollowingTray();
    if (isCollapsed_ != collapsed) {
        isCollapsed_ = collapsed;
        emit isCollapsedChanged(collapsed);
        // The control centre state and the palette row are both worked out from this flag, so
        // their readers have to ask again.
        emit controlCenterStateChanged();
        emit commandPaletteItemsChanged();
    }
}

// ------------------------------------------------------------------ preferences

void MenuBarManagerModuleRuntime::loadPreferences()
{
    AppSettings settings = context_.cachedSettings();
    bool taken = false;
    QStringList migrated;
    if (PreferenceStore* defaults = context_.platform().preferences.get()) {
        if (defaults->contains(legacyAutoCollapseKey)) {
            bool ok = false;
            const qlonglong old = defaults->value(legacyAutoCollapseKey).toLongLong(&ok);
            // An old delay is taken only where the settings still hold 0. An old 10 with a stored
            // 0 gives 10; an old 10 with a stored 5 leaves 5. In both cases the old key is listed
            // for removal.
            if (ok && old > 0 && settings.menuBarAutoCollapseSeconds == 0) {
                settings.menuBarAutoCollapseSeconds = old;
                taken = true;
            }
            migrated << legacyAutoCollapseKey;
        }
        if (defaults->contains(legacyStartCollapsedKey)) {
            if (defaults->value(legacyStartCollapsedKey).toBool() && !settings.menuBarStartCollapsed) {
                settings.menuBarStartCollapsed = true;
                taken = true;
            }
            migrated << legacyStartCollapsedKey;
        }
    }
    // With nothing to take over, this counts as saved and the old keys may go. Otherwise only the
    // two tray fields are written into the settings on disk, leaving the other fields as they are
    // there. A filled list of keys implies that the preference store exists, so the loop below
    // needs no check for it.
    const bool saved = !taken || context_.writeSettingsNow([&settings](AppSettings& onDisk) {
        onDisk.menuBarAutoCollapseSeconds = settings.menuBarAutoCollapseSeconds;
        onDisk.menuBarStartCollapsed = settings.menuBarStartCollapsed;
    });
    // An old value that did not reach the file stays for the next start.
    if (saved)
        for (const QString& key : std::as_const(migrated))
            context_.platform().preferences->remove(key);
    showPreferences(settings);
}

void MenuBarManagerModuleRuntime::showPreferences(const AppSettings& settings)
{
    // A negative delay in the settings counts as 0, which is off. Signals go out only for values
    // that differ, so loading the same settings again is silent.
    const std::int64_t seconds = std::max<std::int64_t>(0, settings.menuBarAutoCollapseSeconds);
    if (autoCollapseSeconds_ != seconds) {
        autoCollapseSeconds_ = seconds;
        emit autoCollapseSecondsChanged(seconds);
    }
    if (startCollapsedOnLaunch_ != settings.menuBarStartCollapsed) {
        startCollapsedOnLaunch_ = settings.menuBarStartCollapsed;
        emit startCollapsedOnLaunchChanged(startCollapsedOnLaunch_);
    }
}

void MenuBarManagerModuleRuntime::persistPreferences()
{
    // Copied into locals, so that the write carries the values as they were at this call.
    const std::int64_t seconds = std::max<std::int64_t>(0, autoCollapseSeconds_);
    const bool startCollapsed = startCollapsedOnLaunch_;
    const bool taken = context_.writeSettings([&](AppSettings& settings) {
        settings.menuBarAutoCollapseSeconds = seconds;
        settings.menuBarStartCollapsed = startCollapsed;
    });
    // The settings file had no room for it: the page shows what is in effect.
    if (!taken)
        showPreferences(context_.cachedSettings());
}

void MenuBarManagerModuleRuntime::setAutoCollapseSeconds(std::int64_t seconds)
{
    seconds = std::max<std::int64_t>(0, seconds);
    if (autoCollapseSeconds_ != seconds) {
        autoCollapseSeconds_ = seconds;
        emit autoCollapseSecondsChanged(seconds);
    }
    // Stored before the delay starts again: a refused write puts the cached value back, and the
    // timer must then run with that one.
    persistPreferences();
    if (isRunning_ && !isCollapsed_)
        scheduleAutoCollapseIfNeeded();
}

void MenuBarManagerModuleRuntime::setStartCollapsedOnLaunch(bool collapsed)
{
    if (startCollapsedOnLaunch_ != collapsed) {
        startCollapsedOnLaunch_ = collapsed;
        emit startCollapsedOnLaunchChanged(collapsed);
    }
    // Affects the next start only; the tray stays as it is now.
    persistPreferences();
}

// ------------------------------------------------------------------ status items

void MenuBarManagerModuleRuntime::setupStatusItems()
{
    // Makes a repeated call replace the items instead of leaving a second pair in the tray.
    teardownStatusItems();
    // The order of the two actions matters: applyStatusItemPresentation() takes the first as the
    // toggle and the last as the settings entry, and gives them their texts, which are empty until
    // then.
    menu_ = std::make_unique<QMenu>();
    QPointer<MenuBarManagerModuleRuntime> self(this);
    menu_->addAction(QString(), this, [self] {
        if (self)
            self->triggerPrimaryAction();
    });
    menu_->addAction(QString(), this, [self] {
        if (self)
            self->context_.openSettings(SettingsDestination::module(ModuleID::menubar));
    });

    toggleItem_ = std::make_unique<QSystemTrayIcon>();
    // The tray icon does not take ownership of the menu, so menu_ has to live longer than the
    // item.
    toggleItem_->setContextMenu(menu_.get());
    connect(toggleItem_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The right button opens the menu; any other click toggles.
        if (reason != QSystemTrayIcon::Context)
            triggerPrimaryAction();
    });
    separatorItem_ = std::make_unique<QSystemTrayIcon>();
    // Icons and texts are set before the items are shown, so they appear at once in the current
    // state.
    applyStatusItemPresentation();
    toggleItem_->show();
    separatorItem_->show();
}

void MenuBarManagerModuleRuntime::teardownStatusItems()
{
    // The items go before the menu, because toggleItem_ still points to it.
    separatorItem_.reset();
    toggleItem_.reset();
    menu_.reset();
}

void MenuBarManagerModuleRuntime::applyStatusItemPresentation()
{
    // Each part is checked on its own, so this may be called at any time, also with no items in
    // the tray.
    const LocalizationManager& texts = context_.localization();
    if (toggleItem_) {
        // Pointing as the settings page's picture of it points, the other way in Arabic.
        toggleItem_->setIcon(TrayIconArt::outlinedSymbol(
            isCollapsed_ ? QStringLiteral("chevron.left") : QStringLiteral("chevron.right"), texts.layoutDirection()));
        toggleItem_->setToolTip(texts.string(QStringLiteral("module.menubar.toggle_tooltip")));
    }
    if (separatorItem_) {
        separatorItem_->setIcon(separatorIcon(isCollapsed_));
        separatorItem_->setToolTip(texts.string(QStringLiteral("module.menubar.separator_tooltip")));
    }
    if (menu_)
        menu_->setLayoutDirection(texts.layoutDirection());
    if (menu_ && menu_->actions().size() == 2) {
        menu_->actions().constFirst()->setText(texts.string(isCollapsed_
                                                                ? QStringLiteral("module.menubar.action.expand")
                                                                : QStringLiteral("module.menubar.action.collapse")));
        menu_->actions().constLast()->setText(texts.string(QStringLiteral("module.menubar.menu.settings")));
    }
}

// ------------------------------------------------------------------ collapsing

void MenuBarManagerModuleRuntime::setCollapsed(bool collapsed)
{
    // Both timers belong to the state being left: a pending auto-collapse or docking retry must
    // not act on the new one.
    autoCollapseTimer_.stop();
    dockRetryTimer_.stop();
    // No order to check: the side hidden is always the one away from the chevron, so no
    // arrangement of the tray can hide the chevron itself.
    setCollapsedValue(collapsed);
    applyStatusItemPresentation();
    if (collapsed) {
        // Each collapse gets the full number of retries. If hiding fails, hideForeignIcons() has
        // already gone back to expanded and shown the reason, so there is no chevron left to
        // check.
        dockRetriesLeft_ = options_.dockRetries;
        if (!hideForeignIcons())
            return;
        QPointer<MenuBarManagerModuleRuntime> self(this);
        // Queued, so that the check runs after control is back in the event loop and not in the
        // middle of the collapse.
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->verifyToggleRemainsVisibleAfterCollapse();
            },
            Qt::QueuedConnection);
    } else {
        // The flag is already false and the watch gone, so the icons coming back do not set off
        // another hiding. The auto-collapse delay counts from here.
        if (TrayHider* hider = context_.platform().trayHider.get())
            hider->showHidden();
        scheduleAutoCollapseIfNeeded();
    }
}

bool MenuBarManagerModuleRuntime::hideForeignIcons()
{
    TrayHider* hider = context_.platform().trayHider.get();
    if (!hider || !toggleItem_ || !separatorItem_)
        return true; // nothing in a tray to hide beside: the state alone changes
    // The result holds an error or nothing to report. "failed" undoes the collapse, "notDocked"
    // leads to a retry, and "unsupported" leaves just the changed state, as success does.
    const auto result = hider->hideBeyond(*separatorItem_, *toggleItem_);
    const auto* error = std::get_if<TrayHiderError>(&result);
    // This method runs again from the retry timer and from the watch itself; followingTray_ makes
    // sure that the watch is set once per collapse.
    if (!error || error->kind != TrayHiderError::Kind::failed) {
        // Icons that dock while collapsed are hidden as they come.
        if (isRunning_ && isCollapsed_ && !followingTray_) {
            followingTray_ = true;
            hider->watchTray([this] {
                if (isRunning_ && isCollapsed_)
                    hideForeignIcons();
            });
        }
    }
    if (!error || error->kind == TrayHiderError::Kind::unsupported)
        return true;
    // With the default options this allows 40 tries 250 ms apart, about 10 seconds. The tray
    // counts as collapsed meanwhile, hence true.
    if (error->kind == TrayHiderError::Kind::notDocked) {
        // Our icons are on their way into the tray (just created): try again shortly.
        if (dockRetriesLeft_-- > 0)
            dockRetryTimer_.start();
        return true;
    }
    // Undoes the collapse: the flag falls, the watch ends, and chevron and menu are drawn as
    // expanded before the user is told why.
    setCollapsedValue(false);
    applyStatusItemPresentation();
    showRefusal(context_.localization().string(QStringLiteral("module.menubar.not_hidden"),
                                               {{QStringLiteral("reason"), error->message}}));
    return false;
}

void MenuBarManagerModuleRuntime::stopFollowingTray()
{
    if (!followingTray_)
        return;
    followingTray_ = false;
    if (TrayHider* hider = context_.platform().trayHider.get())
        hider->watchTray({});
}

void MenuBarManagerModuleRuntime::verifyToggleRemainsVisibleAfterCollapse()
{
    TrayHider* hider = context_.platform().trayHider.get();
    // Runs later than the collapse that asked for it, so the module may have been stopped or
    // expanded in between; then there is nothing to check.
    if (!isRunning_ || !isCollapsed_ || !hider || !toggleItem_ || !separatorItem_)
        return;
    // Where the tray tells nothing, the chevron counts as visible.
    if (!hider->supportsHiding(*separatorItem_) || hider->isShownInTray(*toggleItem_))
        return;
    dockRetryTimer_.stop();
    // The flag falls before the icons are shown, as in an ordinary expand, which ends the watch
    // first.
    setCollapsedValue(false);
    applyStatusItemPresentation();
    hider->showHidden();
    showRefusal(context_.localization().string(QStringLiteral("module.menubar.chevron_left_tray")));
}

void MenuBarManagerModuleRuntime::scheduleAutoCollapseIfNeeded()
{
    autoCollapseTimer_.stop();
    if (autoCollapseSeconds_ < 1)
        return;
    // The delay is the option's second times the setting: 1000 ms * 15 = 15,000 ms. A shorter
    // second shortens every delay in proportion.
    autoCollapseTimer_.start(options_.second * autoCollapseSeconds_);
}

void MenuBarManagerModuleRuntime::showRefusal(const QString& message)
{
    context_.toastManager().showMessage(message, QStringLiteral("menubar.rectangle"), true, refusalToastSeconds);
}

bool MenuBarManagerModuleRuntime::canHideIcons() const
{
    const TrayHider* hider = context_.platform().trayHider.get();
    // False until start() has created the separator, since the hider is asked about that very
    // item.
    return hider && separatorItem_ && hider->supportsHiding(*separatorItem_);
}

// ------------------------------------------------------------------ the module contract

std::optional<ControlCenterModuleState> MenuBarManagerModuleRuntime::controlCenterState() const
{
    // The first field is the reverse of the flag: true while expanded.
    return ControlCenterModuleState{
        !isCollapsed_,
        context_.localization().string(isCollapsed_ ? QStringLiteral("module.menubar.state.collapsed")
                                                    : QStringLiteral("module.menubar.state.expanded")),
        std::nullopt};
}

void MenuBarManagerModuleRuntime::start()
{
    // Read again because the settings may have changed since construction. The flag is set before
    // the items are created, so their first icons already match it.
    loadPreferences();
    setCollapsedValue(startCollapsedOnLaunch_);
    setupStatusItems();
    // Must come before hideForeignIcons(), which sets the tray watch only while running. Listeners
    // also find the tray items in place.
    setRunning(true);
    if (isCollapsed_) {
        // Straight to collapsed: no timer and no check of the chevron; our own icons
        // are never hidden, so nothing can be stranded.
        dockRetriesLeft_ = options_.dockRetries;
        hideForeignIcons();
    } else {
        scheduleAutoCollapseIfNeeded();
    }
}

void MenuBarManagerModuleRuntime::stop()
{
    autoCollapseTimer_.stop();
    dockRetryTimer_.stop();
    // Expanded first, which ends the tray watch; then the foreign icons come back, and only after
    // that do our own items go.
    setCollapsedValue(false);
    if (TrayHider* hider = context_.platform().trayHider.get())
        hider->showHidden();
    teardownStatusItems();
    setRunning(false);
}

void MenuBarManagerModuleRuntime::reloadConfiguration()
{
    // A new delay replaces the running one and counts from now. While collapsed it waits for the
    // next expand, and a changed start option does not move the tray.
    loadPreferences();
    if (isRunning_ && !isCollapsed_)
        scheduleAutoCollapseIfNeeded();
}

void MenuBarManagerModuleRuntime::triggerPrimaryAction() { setCollapsed(!isCollapsed_); }

std::unique_ptr<QWidget> MenuBarManagerModuleRuntime::makeSettingsView()
{
    return std::make_unique<MenuBarManagerSettingsView>(*this, autoCollapseOptions());
}

QString MenuBarManagerModuleRuntime::moduleTitle() const
{
    return context_.localization().string(QStringLiteral("module.menubar.title"));
}

QList<CommandPaletteItem> MenuBarManagerModuleRuntime::commandPaletteItems(const QString& query)
{
    const QString module = moduleTitle();
    CommandPaletteItem row;
    row.id = QStringLiteral("menubar.toggle");
    const LocalizationManager& texts = context_.localization();
    row.title = texts.string(isCollapsed_ ? QStringLiteral("module.menubar.palette.expand")
                                          : QStringLiteral("module.menubar.palette.collapse"),
                             {{QStringLiteral("module"), module}});
    row.subtitle = texts.string(isCollapsed_ ? QStringLiteral("module.menubar.palette.expand_subtitle")
                                             : QStringLiteral("module.menubar.palette.collapse_subtitle"));
    row.sfSymbol = isCollapsed_ ? QStringLiteral("chevron.left.circle") : QStringLiteral("chevron.right.circle");
    row.moduleID = ModuleID::menubar;
    row.badge = context_.hotkeyDisplay(ModuleID::menubar);
    row.keywords = {QStringLiteral("menubar"),  QStringLiteral("tidy"),   QStringLiteral("hide"),
                    QStringLiteral("collapse"), QStringLiteral("expand"), QStringLiteral("icons")};
    // The palette may keep the row longer than this object lives; the guarded pointer turns a late
    // action into nothing.
    QPointer<MenuBarManagerModuleRuntime> self(this);
    row.action = [self] {
        if (self)
            self->triggerPrimaryAction();
    };
    // The whole query must occur as one piece, ignoring case and outer spaces. Among the fixed
    // words " Tidy hide" matches, while "hide tidy" does not, as the order differs. An empty query
    // returns the row, and the localized title and module name can be searched as well.
    const QString needle = query.trimmed().toLower();
    const QString haystack =
        (row.title + QLatin1Char(' ') + module + QStringLiteral(" menubar tidy hide collapse expand icons")).toLower();
    if (!needle.isEmpty() && !haystack.contains(needle))
        return {};
    return {row};
}

} // namespace qm
