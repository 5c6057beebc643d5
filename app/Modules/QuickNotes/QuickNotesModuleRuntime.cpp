/*
 * Holds the module's live state and links it to the control centre, the command palette, the
 * scratchpad panel and the tray. A change to the One Thing is made on a copy and passed to
 * setOneThing(), whose signal updates the tray, the announced state and the palette; the user's
 * changes are then saved from oneThing_. Page changes arrive as the store's pagesChanged signal
 * and bring the counts up to date before anything is announced. The scratchpad view is built at
 * the first opening and kept between showings until stop() lets it go.
 */
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/Modules/QuickNotes/OneThingCompletion.hpp"
#include "app/Modules/QuickNotes/OneThingPill.hpp"
#include "app/Modules/QuickNotes/OneThingTrayItem.hpp"
#include "app/Modules/QuickNotes/QuickNotesScratchpadView.hpp"
#include "app/Modules/QuickNotes/QuickNotesSettingsView.hpp"
#include "core/Engines/UnicodeText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/FreedMemory.hpp"

#include <QPointer>
#include <QSystemTrayIcon>
#include <algorithm>

namespace qm {

namespace {

// A click elsewhere leaves the scratchpad up; Escape dismisses it, as do the primary action while
// it is visible, closeScratchpad() and stop().
FloatingPanelConfiguration scratchpadConfiguration()
{
    return FloatingPanelConfiguration{
        .material = GlassBackground::Material::hudWindow,
        .blendingMode = GlassBackground::BlendingMode::behindWindow,
        .cornerRadius = 16,
        .dismissOnEscape = true,
        .dismissOnOutsideClick = false,
        .takesKeyboard = true,
        .animatesScaleAndFade = true,
        // People type in it for a while: a window with the real focus, not a grab.
        .managedWindow = true,
    };
}

QString trimmed(const QString& text) { return UnicodeText::trimmed(text).toString(); }

// Expects a needle already trimmed and lowered. Title and subtitle are lowered here but keywords
// are compared as they stand, so a keyword with a capital letter would not be found by it. An
// empty needle passes every item.
bool passes(const CommandPaletteItem& item, const QString& needle)
{
    if (needle.isEmpty() || item.title.toLower().contains(needle)
        || (item.subtitle && item.subtitle->toLower().contains(needle)))
        return true;
    return std::any_of(item.keywords.cbegin(), item.keywords.cend(),
                       [&](const QString& keyword) { return keyword.contains(needle); });
}

} // namespace

QuickNotesModuleRuntime::QuickNotesModuleRuntime(ModuleContext& context, QObject* parent)
    : ModuleRuntimeProtocol(parent), context_(context), oneThing_(context.storage().loadOneThing())
{
    store_ = std::make_unique<QuickNotesStore>(context.storage());
    PlatformServices& platform = context.platform();
    panelController_ = std::make_unique<FloatingPanelController>(scratchpadConfiguration(), *platform.screens,
                                                                 *platform.panelWindowing);
    QPointer<QuickNotesModuleRuntime> self(this);
    panelController_->onDismiss = [self] {
        if (!self)
            return;
        // The waiting edit is saved on each dismissal that gets this far. The view is told only if
        // it is still the panel's content.
        self->store_->flushPendingSave();
        if (QuickNotesScratchpadView* view = self->scratchpad())
            view->closed();
        self->announceStateChange();
    };
    connect(store_.get(), &QuickNotesStore::pagesChanged, this, [this] {
        // The counts take over the new texts first, so whoever reacts to the two signals below
        // finds them current.
        pageCounts_.follow(store_->pages());
        announceStateChange();
        emit commandPaletteItemsChanged();
    });
    connect(&context, &ModuleContext::controlCenterRefreshRequested, this, &QuickNotesModuleRuntime::refreshOneThing);
    connect(this, &QuickNotesModuleRuntime::oneThingChanged, this, [this] {
        syncTrayItem();
        announceStateChange();
        emit commandPaletteItemsChanged();
    });
    // The starting point for announceStateChange(): the first signal goes out only once something
    // differs from this.
    announcedState_ = controlCenterState();
}

QuickNotesModuleRuntime::~QuickNotesModuleRuntime()
{
    // Cleared first, so that taking the panel down cannot call back into a runtime that is being
    // destroyed. The panel then goes while the store still exists to receive its content.
    panelController_->onDismiss = nullptr;
    // The scratchpad's content reaches the store while the panel goes.
    panelController_.reset();
    trayItem_.reset();
}

// ------------------------------------------------------------------ the module contract

std::optional<ControlCenterModuleState> QuickNotesModuleRuntime::controlCenterState() const
{
    // The module counts as active while the One Thing has text or the scratchpad is up; filled
    // pages alone change only the status text.
    return ControlCenterModuleState{
        .isActive = !isOneThingBlank() || isScratchpadVisible(),
        .statusText =
            context_.localization().string(QStringLiteral("module.quicknotes.filled_pages"),
                                           {{QStringLiteral("count"), QString::number(store_->nonEmptyPageCount())}}),
        .remainingSeconds = std::nullopt,
    };
}

void QuickNotesModuleRuntime::start()
{
    // Set before the refresh: a changed One Thing reaches syncTrayItem() through its signal, and
    // that shows no icon while the module is not running.
    isRunning_ = true;
    // Undoes what stop() set, so that the view survives a dismissal and the next opening can reuse
    // it.
    panelController_->releasesContentWhenDismissed = false;
    store_->reloadKeepingUnsaved();
    refreshOneThing();
    // Needed although the signal also leads here: refreshOneThing() is silent when the stored item
    // equals the one loaded by the constructor, and the icon would then not appear.
    syncTrayItem();
}

void QuickNotesModuleRuntime::stop()
{
    isRunning_ = false;
    // Saved here as well as in onDismiss, because a scratchpad that is not up may have no
    // dismissal to do it.
    store_->flushPendingSave();
    // A module turned off keeps no scratchpad: one still up goes once it has faded out.
    panelController_->releasesContentWhenDismissed = true;
    panelController_->dismiss();
    // With no fade running, nothing is left to wait for, and a view kept from an earlier showing
    // is dropped at once. During a fade it stays, and the flag above lets the panel release it at
    // the end.
    if (!panelController_->isDismissing() && scratchpad()) {
        panelController_->setContent(nullptr);
        FreedMemory::returnSoon();
    }
    // isRunning_ is false by now, so this takes the icon away whatever the One Thing holds.
    syncTrayItem();
}

void QuickNotesModuleRuntime::endForProgramExit() { store_->flushPendingSave(); }

void QuickNotesModuleRuntime::reloadConfiguration()
{
    // The files were just replaced: an edit waiting for its save belongs to the old data.
    store_->cancelPendingSave();
    // Unlike the reload in start(), this one keeps no unsaved edits: the replaced files win.
    store_->reload();
    refreshOneThing();
    syncTrayItem();
}

void QuickNotesModuleRuntime::triggerPrimaryAction()
{
    // The same action opens and closes: on a visible panel it dismisses and returns before any
    // reload.
    if (panelController_->isVisible()) {
        panelController_->dismiss();
        return;
    }
    // A dismissal still fading out never reaches its flush once this opening supersedes
    // it: its edit stays in the pages shown and waits for its save.
    store_->reloadKeepingUnsaved();
    // One scratchpad for every opening: a page it holds is neither read into its editor
    // nor counted again unless it changed meanwhile.
    if (!scratchpad())
        panelController_->setContent(std::make_unique<QuickNotesScratchpadView>(*this));
    panelController_->showCentered(panelSize, panelVerticalRatio);
    // A managed window: window lists and switchers name it by this.
    panelController_->panel()->setWindowTitle(
        context_.localization().string(QStringLiteral("module.quicknotes.title")));
    // Opening the panel can turn isActive on although neither the One Thing nor a page changed, so
    // no other signal would report it.
    announceStateChange();
}

// Dots are counted from 0 and shown from 1: dotIndex 0 gives the number "1".
QString QuickNotesModuleRuntime::noteName(std::int64_t dotIndex, const LocalizationManager& texts)
{
    return texts.string(QStringLiteral("module.quicknotes.note_number"),
                        {{QStringLiteral("number"), QString::number(dotIndex + 1)}});
}

std::unique_ptr<QWidget> QuickNotesModuleRuntime::makeSettingsView()
{
    return std::make_unique<QuickNotesSettingsView>(*this);
}

QList<CommandPaletteItem> QuickNotesModuleRuntime::commandPaletteItems(const QString& query)
{
    // Goes through the same lazy rows as commandPaletteRows(), keeps those the matcher accepts and
    // builds them all into plain items.
    return commandPaletteRows(query).keptBy(PaletteMatcher(trimmed(query))).all();
}

// Lists the open command, then the filled pages, then the One Thing's toggle. The two single rows
// are filtered here at once; the pages are handed over as a source whose callbacks filter and
// build rows on demand.
CommandPaletteRowList QuickNotesModuleRuntime::commandPaletteRows(const QString& query)
{
    // Rows can outlive the runtime, so their callbacks hold this guarded pointer and do nothing
    // once it is null.
    QPointer<QuickNotesModuleRuntime> self(this);
    const LocalizationManager& texts = context_.localization();
    const QString needle = trimmed(query).toLower();
    CommandPaletteRowList rows;
    const CommandPaletteItem open{
        .id = QStringLiteral("quicknotes.open"),
        .title = texts.string(QStringLiteral("module.quicknotes.palette.open")),
        .subtitle = texts.string(QStringLiteral("module.quicknotes.palette.in_use"),
                                 {{QStringLiteral("count"), QString::number(store_->nonEmptyPageCount())}}),
        .sfSymbol = QStringLiteral("note.text"),
        .moduleID = ModuleID::quicknotes,
        .badge = context_.hotkeyDisplay(ModuleID::quicknotes),
        .keywords = {QStringLiteral("notes"), QStringLiteral("scratchpad"), QStringLiteral("tot"),
                     QStringLiteral("markdown")},
        .action =
            [self] {
                if (self)
                    self->triggerPrimaryAction();
            },
    };
    if (passes(open, needle))
        rows.append(open);
    // One row a page that holds something. A page holds up to a million characters: it is
    // found by all of them, beside the UI thread, and its row shows the start of one line.
    const std::shared_ptr<const PaletteList<QuickNotePage>> list = paletteList();
    // The callbacks that read pages share ownership of the list, which therefore stays alive for
    // these rows even after paletteList() has built a newer one.
    rows.append(CommandPaletteRowList::Source{
        .count = list->count(),
        // The module's own filter: the query in the title, the content or a keyword (the
        // keywords as they stand, not lowered).
        .keeps =
            [list](qsizetype k, const PaletteMatcher& query) {
                // Field 0 is the title and field 1 the content. The keyword test asks whether
                // "note" contains the query, so "no" keeps every filled page, and so does an empty
                // query.
                return query.isContainedIn(list->text(k, 0)) || query.isContainedIn(list->text(k, 1))
                    || QStringView(u"note").contains(query.lowered()) || list->item(k).title.contains(query.lowered());
            },
        .found =
            [list](qsizetype k, const PaletteMatcher& query) {
                // The content is tried last: a page already matched by its title or keyword needs
                // no search through its long text.
                return query.matches(list->text(k, 0)) || query.matches(u"note")
                    || query.matches(list->item(k).title) || query.matches(list->text(k, 1));
            },
        .hasSubtitle = [](qsizetype) { return true; },
        .row = [self, list](qsizetype k) { return self ? self->pageRow(list->item(k)) : CommandPaletteItem{}; },
        .prepare = [list] { list->prepare(); },
    });
    if (!isOneThingBlank()) {
        // The symbol shows the present state, the subtitle what choosing the row will do. The
        // action flips whatever state holds when it runs, not the one captured here.
        const bool completed = oneThing_.isCompleted;
        const CommandPaletteItem toggle{
            .id = QStringLiteral("quicknotes.onething.toggle"),
            .title = texts.string(QStringLiteral("module.quicknotes.palette.toggle_one_thing"),
                                  {{QStringLiteral("text"), oneThing_.text}}),
            .subtitle = texts.string(completed ? QStringLiteral("module.quicknotes.palette.mark_incomplete")
                                               : QStringLiteral("module.quicknotes.palette.mark_complete")),
            .sfSymbol = OneThingCompletion::symbolName(completed),
            .moduleID = ModuleID::quicknotes,
            .badge = std::nullopt,
            .keywords = {QStringLiteral("one thing"), QStringLiteral("focus"), QStringLiteral("todo")},
            .action =
                [self] {
                    if (self)
                        self->toggleOneThingCompleted();
                },
            .userTitle = true,
        };
        if (passes(toggle, needle))
            rows.append(toggle);
    }
    return rows;
}

// The list is cached under the address of the store's page data and the language. The language
// belongs to the key because untitled pages are listed under a translated name.
std::shared_ptr<const PaletteList<QuickNotePage>> QuickNotesModuleRuntime::paletteList()
{
    const QList<QuickNotePage>& pages = store_->pages();
    const LocalizationManager& texts = context_.localization();
    return paletteList_.get(pages.constData(), texts.resolvedLanguage(), [&pages, &texts] {
        // Titles are worked out up front and copied into the field callback, so reading a field
        // touches neither the runtime nor the translations, even away from the UI thread.
        QHash<std::int64_t, QString> titles;
        for (const QuickNotePage& page : pages)
            titles.insert(page.dotIndex, pageTitle(page, texts));
        // Blank pages are left out. The 2 is the number of searchable fields, the title as 0 and
        // the content as 1.
        return std::make_shared<const PaletteList<QuickNotePage>>(
            pages, [](const QuickNotePage& page) { return !UnicodeText::trimmed(page.content).isEmpty(); }, 2,
            [titles](const QuickNotePage& page, int field) {
                // The lookup is not checked: titles was filled from the same pages, so each one
                // has an entry.
                if (field == 0)
                    return PaletteText::asItStands(*titles.constFind(page.dotIndex));
                // Found by all of it, on one line as its row shows its start.
                return PaletteText::asItStands(UnicodeText::trimmed(page.content), true);
            });
    });
}

QString QuickNotesModuleRuntime::pageTitle(const QuickNotePage& page, const LocalizationManager& texts)
{
    return page.title.isEmpty() ? noteName(page.dotIndex, texts) : page.title;
}

CommandPaletteItem QuickNotesModuleRuntime::pageRow(const QuickNotePage& page)
{
    QPointer<QuickNotesModuleRuntime> self(this);
    const LocalizationManager& texts = context_.localization();
    // The action keeps the dot alone, not the page, so it opens whatever that page holds when the
    // row is chosen. For dot 3 the id ends in 3 and the badge shows 4.
    const std::int64_t dot = page.dotIndex;
    return CommandPaletteItem{
        .id = QStringLiteral("quicknotes.page.%1").arg(dot),
        .title = pageTitle(page, texts),
        .subtitle = CommandPaletteItem::shown(UnicodeText::trimmed(page.content)).replace(u'\n', u' '),
        .sfSymbol = QStringLiteral("circle.fill"),
        .moduleID = ModuleID::quicknotes,
        .badge = texts.string(QStringLiteral("module.quicknotes.dot_number"),
                              {{QStringLiteral("number"), QString::number(dot + 1)}}),
        .keywords = {QStringLiteral("note"), page.title},
        .action =
            [self, dot] {
                if (self)
                    self->openScratchpad(dot);
            },
        .userTitle = true,
        .userSubtitle = true,
    };
}

std::unique_ptr<QWidget> QuickNotesModuleRuntime::makeControlCenterSection(ControlCenterSlot slot)
{
    // The pill belongs to the top slot; for any other slot the module offers no section.
    if (slot != ControlCenterSlot::top)
        return nullptr;
    return std::make_unique<OneThingPill>(*this, context_.localization());
}

// ------------------------------------------------------------------ the One Thing

bool QuickNotesModuleRuntime::isOneThingBlank() const { return UnicodeText::trimmed(oneThing_.text).isEmpty(); }

// Storing a text also reopens the item: completion is cleared even if the words are the same. An
// empty or blank text is how the One Thing gets cleared.
void QuickNotesModuleRuntime::updateOneThingText(const QString& text)
{
    OneThingState next = oneThing_;
    next.text = trimmed(text);
    next.isCompleted = false;
    next.updatedAt = IsoDate::nowUtc();
    // Must come before the save, which writes oneThing_ and not this copy; next is moved from
    // afterwards.
    setOneThing(std::move(next));
    saveOneThing();
}

void QuickNotesModuleRuntime::toggleOneThingCompleted()
{
    OneThingState next = oneThing_;
    // Flips the flag and leaves the text alone; the time of change is renewed as for an edit.
    next.isCompleted = !next.isCompleted;
    next.updatedAt = IsoDate::nowUtc();
    setOneThing(std::move(next));
    saveOneThing();
}

// Takes over what storage holds without saving it back; if nothing differs, no signal goes out.
void QuickNotesModuleRuntime::refreshOneThing() { setOneThing(context_.storage().loadOneThing()); }

void QuickNotesModuleRuntime::setOneThing(OneThingState state)
{
    // Keeps refreshes quiet: an equal state would otherwise redraw the pill and the tray and
    // rebuild the palette for nothing.
    if (oneThing_ == state)
        return;
    oneThing_ = std::move(state);
    // Sent after the new state is in place, since the listeners read oneThing_ rather than receive
    // it.
    emit oneThingChanged();
}

void QuickNotesModuleRuntime::saveOneThing()
{
    // A failure leaves the item changed in memory; the shell tells the user.
    context_.storage().saveOneThingLater(oneThing_);
}

void QuickNotesModuleRuntime::syncTrayItem()
{
    // The icon exists only while the module runs and the One Thing has text. This method brings
    // the tray in line from any starting point, so calling it twice does no harm.
    if (!isRunning_ || isOneThingBlank()) {
        removeTrayItem();
        return;
    }
    if (trayItem_) {
        trayItem_->update(oneThing_);
        return;
    }
    QPointer<QuickNotesModuleRuntime> self(this);
    // Choosing clear comes back here while the item's menu is still at work: the empty text
    // changes the One Thing, the signal calls this method, and the item is removed. That is why
    // removeTrayItem() deletes it later.
    trayItem_ = std::make_unique<OneThingTrayItem>(oneThing_,
                                                   OneThingTrayItem::Actions{
                                                       .toggle =
                                                           [self] {
                                                               if (self)
                                                                   self->toggleOneThingCompleted();
                                                           },
                                                       .open =
                                                           [self] {
                                                               if (self)
                                                                   self->triggerPrimaryAction();
                                                           },
                                                       .clear =
                                                           [self] {
                                                               if (self)
                                                                   self->updateOneThingText({});
                                                           },
                                                   },
                                                   context_.localization());
}

void QuickNotesModuleRuntime::removeTrayItem()
{
    if (!trayItem_)
        return;
    // Gone from the tray now; deleted once its own menu (which may be the caller) is done.
    trayItem_->icon()->hide();
    // release() empties trayItem_ right away, so a sync before the deferred deletion creates a new
    // item instead of updating the one on its way out.
    trayItem_.release()->deleteLater();
}

// ------------------------------------------------------------------ the scratchpad

void QuickNotesModuleRuntime::openScratchpad(std::int64_t dot)
{
    // The page is selected first, so that the choice is already in the store when the panel opens.
    store_->setSelectedDotIndex(static_cast<int>(dot));
    triggerPrimaryAction();
}

void QuickNotesModuleRuntime::closeScratchpad() { panelController_->dismiss(); }

bool QuickNotesModuleRuntime::isScratchpadVisible() const { return panelController_->isVisible(); }

QuickNotesScratchpadView* QuickNotesModuleRuntime::scratchpad() const
{
    // The cast relies on the controller's panel being a QuillmoorFloatingPanel. The result is null
    // while there is no panel, or when it holds no scratchpad view, and callers check for that.
    auto* panel = static_cast<QuillmoorFloatingPanel*>(panelController_->panel());
    return panel ? qobject_cast<QuickNotesScratchpadView*>(panel->contentWidget()) : nullptr;
}

// ------------------------------------------------------------------ helpers

void QuickNotesModuleRuntime::announceStateChange()
{
    // Called after anything that might matter, but signals only a difference. Ticking off the One
    // Thing, for example, alters neither isActive nor the page count, so the control centre hears
    // nothing.
    const auto state = controlCenterState();
    if (state == announcedState_)
        return;
    announcedState_ = state;
    emit controlCenterStateChanged();
}

} // namespace qm
