/*
 * Runs the links module: it loads the stored links, registers their hot keys, supplies palette
 * rows and opens a launcher panel. Two lists are kept: store_ drives the launcher, the hot keys,
 * the counts and the search-template rows, while pinnedQuickLinks_ feeds the leading palette rows.
 * reloadStore() sets both from one read; later the pinned one is refreshed by itself, when the
 * store has persisted or the control centre asks. A chosen link passes through launch(), which
 * checks the target and closes the launcher, then launchQuickLink(), which hands it to the
 * desktop. Cached positions into either list have to be dropped whenever that list changes.
 */
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"

#include "app/App/AppShellIDs.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/HotkeyManager.hpp"
#include "app/App/LaunchErrorText.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/App/NoRoomNotice.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/QuickLink/QuickLinkLauncherView.hpp"
#include "app/Modules/QuickLink/QuickLinkSettingsView.hpp"
#include "app/Modules/QuickLink/QuickLinksSection.hpp"
#include "core/Engines/QuickLinkResolver.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/DesktopLauncher.hpp"
#include "platform/PlatformServices.hpp"

#include <QPointer>

namespace qm {

namespace {

const QString warningSymbol = QStringLiteral("exclamationmark.triangle");

FloatingPanelConfiguration launcherConfiguration()
{
    return FloatingPanelConfiguration{
        GlassBackground::Material::hudWindow, GlassBackground::BlendingMode::behindWindow, 16, true, true, true, true};
}

// Where the links `keep` takes stand in the list.
template <typename Keep>
std::shared_ptr<const std::vector<qsizetype>> indicesOf(const QList<QuickLinkItem>& links, Keep keep)
{
    // Positions are kept instead of copied links, so a row can be built on demand. With a plain
    // link, a search template and a plain link, keeping the plain ones gives 0 and 2. The shared
    // pointer lets a row source go on using the positions after the runtime has dropped its cache.
    auto kept = std::make_shared<std::vector<qsizetype>>();
    for (qsizetype i = 0; i < links.size(); ++i)
        if (keep(links.at(i)))
            kept->push_back(i);
    return kept;
}

} // namespace

// pinnedQuickLinks_ is filled from store_ in the initialiser list, so store_ has to be declared
// before it in the class. The launcher controller is made once here and reused; only its content
// is new at each opening.
QuickLinkModuleRuntime::QuickLinkModuleRuntime(ModuleContext& context, QObject* parent)
    : ModuleRuntimeProtocol(parent)
    , context_(context)
    , store_(context.storage())
    , inspector_(context.quickLinkResolver())
    , launcherController_(std::make_unique<FloatingPanelController>(
          launcherConfiguration(), *context.platform().screens, *context.platform().panelWindowing))
    , pinnedQuickLinks_(store_.items())
{
    // A link's hot key acts on the launcher itself (a search template's toggles it); the
    // palette's closes it.
    launcherController_->ownsHotkey = [](const QString& id) { return id.startsWith(itemHotkeyPrefix); };
    // A fresh launcher at every opening: the one closed goes.
    launcherController_->releasesContentWhenDismissed = true;
    // What the palette and the control centre show is what loads of the file give: the list
    // in effect, written or still waiting to be.
    connect(&store_, &QuickLinkStore::persisted, this, [this] { readPinnedQuickLinks(true); });
    // The caches go before the signals, because a listener may ask for rows at once.
    // storeTemplates_ holds positions into the store's list, and an old position could point at
    // another link or past the end of a shorter list.
    connect(&store_, &QuickLinkStore::itemsChanged, this, [this] {
        inspector_.clear();
        storeTemplates_.reset();
        emit controlCenterStateChanged();
        emit commandPaletteItemsChanged();
    });
    connect(&store_, &QuickLinkStore::noRoomForChange, this, [this] {
        NoRoomNotice::show(context_.toastManager(), context_.localization(), PortableStorage::quickLinksFilename);
    });
    // Each opening of the palette and of the control centre asks.
    connect(&context, &ModuleContext::controlCenterRefreshRequested, this, [this] { readPinnedQuickLinks(false); });
    // controlCenterState() reports the panel's visibility as the active state, so a closing has to
    // be announced just as triggerPrimaryAction() announces an opening.
    connect(launcherController_.get(), &FloatingPanelController::dismissed, this,
            &ModuleRuntimeProtocol::controlCenterStateChanged);
}

// The panel is destroyed in the body, while store_ and inspector_, which the view holds by
// reference, still exist whatever the order of the members.
QuickLinkModuleRuntime::~QuickLinkModuleRuntime()
{
    // The launcher's callbacks reach this runtime while the panel goes.
    launcherController_.reset();
}

void QuickLinkModuleRuntime::setRunning(bool running)
{
    // A repeated start or stop emits nothing, so isRunningChanged stands for a real change.
    if (isRunning_ == running)
        return;
    isRunning_ = running;
    emit isRunningChanged(running);
}

// A forced read passes an empty stamp in place of the remembered one, so nothing counts as already
// seen. When no list comes back, the current one stays and no signal is sent.
void QuickLinkModuleRuntime::readPinnedQuickLinks(bool evenIfUnchanged)
{
    // A full file is 8 MB: read again only when it changed since it was read.
    SeenFile seen = evenIfUnchanged ? SeenFile() : pinnedStamp_;
    if (std::optional<QList<QuickLinkItem>> items = context_.storage().loadQuickLinksIfChanged(seen))
        setPinnedQuickLinks(std::move(*items));
    // Stored last, because setPinnedQuickLinks() clears the stamp when the list differs. In the
    // other order the clearing would win, and the next unforced call would start without a stamp.
    pinnedStamp_ = seen;
}

void QuickLinkModuleRuntime::reloadStore()
{
    // The file is read once, and the palette's first opening (which asks for the pinned
    // links again) finds it unchanged since: a full file takes a quarter of a second.
    store_.reload();
    setPinnedQuickLinks(store_.items());
    // The stamp follows the list here too, since setting a different list clears it.
    pinnedStamp_ = store_.stamp();
}

// An equal list returns early and leaves the caches and the stamp alone, so the palette is not
// told to rebuild for nothing.
void QuickLinkModuleRuntime::setPinnedQuickLinks(QList<QuickLinkItem> items)
{
    if (pinnedQuickLinks_ == items)
        return;
    // No longer what the file held at that stamp.
    pinnedStamp_.reset();
    pinnedQuickLinks_ = std::move(items);
    // These positions belong to the old list, so they go before the signals let a listener ask for
    // rows.
    pinnedPlainLinks_.reset();
    emit pinnedQuickLinksChanged();
    emit commandPaletteItemsChanged();
}

// ------------------------------------------------------------------ lifecycle

void QuickLinkModuleRuntime::start()
{
    // The order matters: registerItemHotkeys() does nothing unless the module is running, and it
    // reads the links that reloadStore() has just loaded.
    setRunning(true);
    reloadStore();
    registerItemHotkeys();
}

// Only the panel and the hot keys are given up; the store and the pinned list stay loaded.
void QuickLinkModuleRuntime::stop()
{
    setRunning(false);
    launcherController_->dismiss();
    unregisterItemHotkeys();
}

// Each hot key's handler holds its own copy of the link, so the keys are registered anew after a
// reload; otherwise an edited link would still open its old target.
void QuickLinkModuleRuntime::reloadConfiguration()
{
    reloadStore();
    if (isRunning_)
        registerItemHotkeys();
    else
        unregisterItemHotkeys();
}

std::optional<ControlCenterModuleState> QuickLinkModuleRuntime::controlCenterState() const
{
    ControlCenterModuleState state;
    // Active means that the launcher is on screen, not that the module is running.
    state.isActive = launcherController_->isVisible();
    state.statusText =
        context_.localization().plural(QStringLiteral("module.quicklink.status.links"), store_.items().size());
    return state;
}

// The module's own shortcut is the palette's, which is why hotkeyPressed() toggles the palette and
// leaves the launcher alone.
QString QuickLinkModuleRuntime::hotkeyID() const { return AppShellIDs::commandPaletteHotkey; }

bool QuickLinkModuleRuntime::ownsHotkeyID(const QString& id) const
{
    return id == hotkeyID() || id.startsWith(itemHotkeyPrefix);
}

std::optional<HotkeyDescriptor> QuickLinkModuleRuntime::hotkeyForUnreadableText() const
{
    return HotkeyDescriptor::defaultCommandPalette();
}

void QuickLinkModuleRuntime::hotkeyPressed() { context_.toggleCommandPalette(); }

// ------------------------------------------------------------------ launcher

void QuickLinkModuleRuntime::triggerPrimaryAction()
{
    // Acts as a toggle: a second call while the panel is visible closes it and leaves the store
    // untouched.
    if (launcherController_->isVisible()) {
        launcherController_->dismiss();
        return;
    }
    // The list, the filter text and the chip are reset before the view is built, because the view
    // takes them from the store. Otherwise a new launcher would open on the last search.
    store_.reload();
    store_.setSearchQuery(QString());
    store_.setSelectedCategory(QuickLinkStore::allCategory);
    // Each opening looks at the disk once more: files come and go between openings.
    inspector_.clear();
    // The callbacks hold a guarded pointer, which turns null when the runtime is destroyed, so a
    // late call does nothing.
    QPointer<QuickLinkModuleRuntime> self(this);
    launcherController_->setContent(std::make_unique<QuickLinkLauncherView>(
        store_, inspector_, context_.localization(), context_.toastManager(),
        [self](const QuickLinkItem& item, const std::optional<QString>& query) {
            if (self)
                self->launch(item, query);
        },
        [self] {
            if (self)
                self->launcherController_->dismiss();
        }));
    launcherController_->showCentered(QSizeF(panelWidth, panelHeight), panelCentreRatio);
    // Sent after the panel is shown, so a listener that reads the state now finds it active.
    emit controlCenterStateChanged();
}

void QuickLinkModuleRuntime::warn(const QString& message)
{
    context_.toastManager().showMessage(message, warningSymbol, true, warningSeconds);
}

// The target is checked before the panel is closed, so a link that fails leaves the launcher open
// for another choice. Only files and applications are tested for existence; a web address is
// passed on as soon as it resolves.
void QuickLinkModuleRuntime::launch(const QuickLinkItem& item, const std::optional<QString>& query)
{
    const auto resolved = context_.quickLinkResolver().resolveRaw(item.target, query);
    if (!resolved) {
        warn(context_.localization().string(QStringLiteral("module.quicklink.invalid_target")));
        return;
    }
    const bool local =
        resolved->kind == ResolvedQuickLink::Kind::localFile || resolved->kind == ResolvedQuickLink::Kind::appBundle;
    if (local && !resolved->exists) {
        warn(context_.localization().string(QStringLiteral("module.quicklink.target_not_found"),
                                            {{QStringLiteral("link"), item.title}}));
        return;
    }
    launcherController_->dismiss();
    launchQuickLink(item, query);
}

// A hot key brings no query, so a search template toggles the launcher instead of being opened.
// The template itself is not passed on.
void QuickLinkModuleRuntime::runItemAction(const QuickLinkItem& item)
{
    if (isSearchTemplate(item))
        triggerPrimaryAction();
    else
        launch(item, std::nullopt);
}

// Resolves the target again and does not rely on the check in launch(). Here an unresolved target
// or a missing file ends quietly, as the warnings for those belong to launch(); only an error
// reported by the desktop launcher is shown.
void QuickLinkModuleRuntime::launchQuickLink(const QuickLinkItem& item, const std::optional<QString>& query)
{
    const auto resolved = context_.quickLinkResolver().resolveRaw(item.target, query);
    if (!resolved)
        return;
    DesktopLauncher& launcher = *context_.platform().launcher;
    std::optional<LaunchError> error;
    switch (resolved->kind) {
    case ResolvedQuickLink::Kind::webURL:
    case ResolvedQuickLink::Kind::searchURL:
        error = launcher.openURL(resolved->url);
        break;
    case ResolvedQuickLink::Kind::localFile:
        if (resolved->exists)
            error = launcher.openFile(resolved->url.toLocalFile());
        break;
    case ResolvedQuickLink::Kind::appBundle:
        // The desktop entry's id is preferred when the resolver supplies one; otherwise the
        // application is started by its local path.
        if (resolved->exists)
            error = launcher.launchApplication(resolved->desktopEntryId.isEmpty() ? resolved->url.toLocalFile()
                                                                                  : resolved->desktopEntryId);
        break;
    }
    if (error)
        warn(item.title + QStringLiteral(": ") + LaunchErrorText::describe(*error, context_.localization()));
}

// ------------------------------------------------------------------ hot keys

QString QuickLinkModuleRuntime::itemHotkeyID(const QuickLinkItem& item)
{
    // The prefix has to come first: ownsHotkeyID() and the launcher's ownsHotkey both recognise a
    // link's key by it. The link's own id keeps the key's identifier the same when its title or
    // target changes.
    return itemHotkeyPrefix + item.id.toString(QUuid::WithoutBraces).toUpper();
}

// Releases exactly the identifiers recorded by the last registration, so a link since deleted from
// the store still gives up its key.
void QuickLinkModuleRuntime::unregisterItemHotkeys()
{
    HotkeyManager& manager = context_.hotkeyManager();
    for (const QString& id : std::as_const(registeredItemHotkeyIDs_))
        manager.unregister(id);
    registeredItemHotkeyIDs_.clear();
}

void QuickLinkModuleRuntime::registerItemHotkeys()
{
    // Old keys are released before the new ones are tried. If a shortcut moved from link A to link
    // B, A's registration would otherwise still hold it and B would be skipped as a conflict.
    unregisterItemHotkeys();
    if (!isRunning_)
        return;
    HotkeyManager& manager = context_.hotkeyManager();
    QPointer<QuickLinkModuleRuntime> self(this);
    for (const QuickLinkItem& item : store_.items()) {
        if (!item.hotkey)
            continue;
        // A shortcut that cannot be parsed leaves its link without a hot key; the loop goes on
        // with the others.
        const auto descriptor = HotkeyDescriptor::parse(item.hotkey->trimmed());
        if (!descriptor)
            continue;
        const QString id = itemHotkeyID(item);
        // Held by another identifier (an earlier link, a module): skipped without a word.
        if (manager.hasConflict(*descriptor, id))
            continue;
        (void)manager.registerHotkey(id, *descriptor, [self, item] {
            if (self)
                self->runItemAction(item);
        });
        // Recorded even when refused, so the next rebuild or stop() releases it.
        registeredItemHotkeyIDs_.append(id);
    }
}

// ------------------------------------------------------------------ palette and views

CommandPaletteItem QuickLinkModuleRuntime::paletteRow(const QuickLinkItem& item, QuickLinkModuleRuntime* runtime)
{
    // A null runtime is accepted: the row is still built, but choosing it does nothing.
    QPointer<QuickLinkModuleRuntime> weak(runtime);
    CommandPaletteItem row;
    row.id = QStringLiteral("quicklink.") + item.id.toString(QUuid::WithoutBraces).toUpper();
    row.title = item.title;
    row.subtitle = item.target;
    row.sfSymbol = item.iconName;
    row.moduleID = ModuleID::quicklink;
    // A set shortcut, even an empty one, wins over the category.
    row.badge = item.hotkey.has_value() ? *item.hotkey : item.category;
    row.keywords = QStringList{item.category};
    row.action = [weak, item] {
        if (weak)
            weak->launch(item, std::nullopt);
    };
    row.userTitle = true;
    row.userSubtitle = true;
    return row;
}

// Builds every matching row at once, where commandPaletteLeadingRows() leaves them to be made on
// demand.
QList<CommandPaletteItem> QuickLinkModuleRuntime::commandPaletteLeadingItems(const QString& query)
{
    return commandPaletteLeadingRows(query).keptBy(PaletteMatcher(query.trimmed())).all();
}

CommandPaletteRowList QuickLinkModuleRuntime::commandPaletteLeadingRows(const QString& query)
{
    // Every stored link; once a query is typed, the search templates are the module's own
    // rows instead. A row is made only when the palette shows it: a full store holds some
    // 25,000 links.
    const std::shared_ptr<const PaletteList<QuickLinkItem>> list = pinnedPaletteList();
    std::shared_ptr<const std::vector<qsizetype>> picks; // every link when none
    if (!query.isEmpty()) {
        if (!pinnedPlainLinks_)
            pinnedPlainLinks_ =
                indicesOf(pinnedQuickLinks_, [](const QuickLinkItem& item) { return !isSearchTemplate(item); });
        picks = pinnedPlainLinks_;
    }
    // Turns a row number into a position in the full list. With picks of 0 and 2, row 1 is link 2;
    // without picks, row 1 is link 1.
    const auto origin = [picks](qsizetype k) { return picks ? (*picks)[static_cast<size_t>(k)] : k; };
    QPointer<QuickLinkModuleRuntime> self(this);
    CommandPaletteRowList rows;
    // The functions share ownership of the list and the positions, so these rows stay consistent
    // with each other even if the pinned list is replaced while the palette shows them.
    rows.append(CommandPaletteRowList::Source{
        .count = picks ? static_cast<qsizetype>(picks->size()) : list->count(),
        .found =
            [list, origin](qsizetype k, const PaletteMatcher& query) {
                const qsizetype i = origin(k);
                return query.matches(list->text(i, 0)) || query.matches(list->text(i, 1))
                    || query.matches(list->text(i, 2));
            },
        .hasSubtitle = [list, origin](qsizetype k) { return !list->item(origin(k)).target.isEmpty(); },
        .row = [self, list, origin](qsizetype k) { return paletteRow(list->item(origin(k)), self); },
        .prepare = [list] { list->prepare(); },
    });
    return rows;
}

// The list's data address and the current language go in with each request, beside a function that
// builds the searchable list. The field numbers are a contract with commandPaletteLeadingRows(),
// which matches texts 0, 1 and 2: title, category and target.
std::shared_ptr<const PaletteList<QuickLinkItem>> QuickLinkModuleRuntime::pinnedPaletteList()
{
    // What a link is found by: its title, its category and its address.
    return pinnedPaletteList_.get(pinnedQuickLinks_.constData(), context_.localization().resolvedLanguage(), [this] {
        return std::make_shared<const PaletteList<QuickLinkItem>>(
            pinnedQuickLinks_, PaletteList<QuickLinkItem>::Listed{}, 3, [](const QuickLinkItem& item, int field) {
                return PaletteText::asItStands(field == 0 ? item.title : field == 1 ? item.category : item.target);
            });
    });
}

QList<CommandPaletteItem> QuickLinkModuleRuntime::commandPaletteItems(const QString& query)
{
    return commandPaletteRows(query).keptBy(PaletteMatcher(query.trimmed())).all();
}

// The row that opens the launcher is offered for any query. The template rows need something to
// search for, so a query of nothing but spaces adds none.
CommandPaletteRowList QuickLinkModuleRuntime::commandPaletteRows(const QString& query)
{
    QPointer<QuickLinkModuleRuntime> self(this);
    CommandPaletteRowList rows;
    rows.append(CommandPaletteItem{
        QStringLiteral("quicklink.launcher.open"),
        context_.localization().string(QStringLiteral("module.quicklink.palette.open_launcher")),
        context_.localization().plural(QStringLiteral("module.quicklink.palette.open_launcher_subtitle"),
                                       store_.items().size()),
        QStringLiteral("link"),
        ModuleID::quicklink,
        std::nullopt, // the module's shortcut opens the palette, not the launcher
        {QStringLiteral("quicklink"), QStringLiteral("links"), QStringLiteral("bookmarks"), QStringLiteral("launcher"),
         CommandPaletteItem::moduleKeyword(context_.localization(), ModuleID::quicklink)},
        [self] {
            if (self)
                self->triggerPrimaryAction();
        },
    });
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return rows;
    // One row a search template, to search it for the query.
    const QList<QuickLinkItem> links = store_.items();
    // Worked out on first need and kept until itemsChanged drops it, so typing further letters
    // does not scan the whole store again.
    if (!storeTemplates_)
        storeTemplates_ = indicesOf(links, [](const QuickLinkItem& item) { return isSearchTemplate(item); });
    const std::shared_ptr<const std::vector<qsizetype>> picks = storeTemplates_;
    // The function owns its copy of the list, which shares its data with the store's until one of
    // them changes. The reference it returns therefore stays valid as long as the function does,
    // even after the store has moved on.
    const auto at = [links, picks](qsizetype k) -> const QuickLinkItem& {
        return links.at((*picks)[static_cast<size_t>(k)]);
    };
    rows.append(CommandPaletteRowList::Source{
        .count = static_cast<qsizetype>(picks->size()),
        // A template's row is titled with the query itself, so the palette finds every one.
        .found = [](qsizetype, const PaletteMatcher&) { return true; },
        .hasSubtitle = [at](qsizetype k) { return !at(k).target.isEmpty(); },
        .row = [self, at, trimmed](qsizetype k) { return self ? self->templateRow(at(k), trimmed) : CommandPaletteItem{}; },
    });
    return rows;
}

QString QuickLinkModuleRuntime::templateRowTitle(const QuickLinkItem& item, const QString& query) const
{
    return context_.localization().string(QStringLiteral("module.quicklink.search_for"),
                                          // The query is filled last, so braces the user typed stay as typed.
                                          {{QStringLiteral("link"), item.title}, {QStringLiteral("query"), query}});
}

// The row's id comes from the link alone, so it stays the same while the query is being typed. The
// action keeps the query this row was made with. Unlike paletteRow(), the category is shown even
// when the link has a shortcut.
CommandPaletteItem QuickLinkModuleRuntime::templateRow(const QuickLinkItem& item, const QString& query)
{
    QPointer<QuickLinkModuleRuntime> self(this);
    return CommandPaletteItem{
        QStringLiteral("quicklink.runtime.template.") + item.id.toString(QUuid::WithoutBraces).toUpper(),
        templateRowTitle(item, query),
        item.target,
        item.iconName.isEmpty() ? QStringLiteral("magnifyingglass") : item.iconName,
        ModuleID::quicklink,
        item.category,
        {item.title, item.category, QStringLiteral("search")},
        [self, item, query] {
            if (self)
                self->launch(item, query);
        },
        /*userTitle=*/true,
        /*userSubtitle=*/true,
    };
}

std::unique_ptr<QWidget> QuickLinkModuleRuntime::makeSettingsView()
{
    return std::make_unique<QuickLinkSettingsView>(*this);
}

std::unique_ptr<QWidget> QuickLinkModuleRuntime::makeControlCenterSection(ControlCenterSlot slot)
{
    // The links are offered for the bottom slot alone; for another slot the caller gets null and
    // has to allow for it.
    if (slot != ControlCenterSlot::bottom)
        return nullptr;
    return std::make_unique<QuickLinksSection>(*this, context_);
}

} // namespace qm
