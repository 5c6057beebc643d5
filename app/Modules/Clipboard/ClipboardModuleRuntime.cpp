/*
 * Joins the clipboard history to the rest of the program: it records what is copied, pastes
 * entries back, and feeds the panel, the command palette and the control centre. A copy travels
 * from the clipboard's change signal through the exclusion checks and an asynchronous read to the
 * recorder, whose snapshot then updates the store and, through its signal, the recent items. A
 * paste goes the other way: it writes the clipboard, closes the panel and posts the paste keys
 * after a short delay. Both directions share the last observed change count, which is how the
 * program's own writes stay out of the history. Capturing happens only between start() and stop().
 */
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"

#include "app/App/ClipboardCaptureGate.hpp"
#include "app/App/ModuleContext.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/App/SelectionLoan.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/Clipboard/ClipboardCapture.hpp"
#include "app/Modules/Clipboard/ClipboardItemRow.hpp"
#include "app/Modules/Clipboard/ClipboardPayload.hpp"
#include "app/Modules/Clipboard/ClipboardPopoverView.hpp"
#include "app/Modules/Clipboard/ClipboardSearch.hpp"
#include "app/Modules/Clipboard/ClipboardSettingsView.hpp"
#include "app/Modules/Clipboard/RecentClipboardSection.hpp"
#include "core/Brand/AppBrand.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/StorageProblem.hpp"
#include "platform/DesktopLauncher.hpp"
#include "platform/EventPoster.hpp"

#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace qm {

namespace {

constexpr double kWarningToastSeconds = 3.0;

} // namespace

FloatingPanelConfiguration ClipboardModuleRuntime::panelConfiguration()
{
    return FloatingPanelConfiguration{
        .material = GlassBackground::Material::hudWindow,
        .blendingMode = GlassBackground::BlendingMode::behindWindow,
        .cornerRadius = 16,
        .dismissOnEscape = true,
        .dismissOnOutsideClick = true,
        .takesKeyboard = true,
        .animatesScaleAndFade = true,
    };
}

// images_ takes its folder from store_, and members are initialised in the order the class
// declares them, so store_ has to be declared before images_.
ClipboardModuleRuntime::ClipboardModuleRuntime(ModuleContext& context)
    : context_(context)
    , lastObservedChangeCount_(context.platform().clipboard->changeCount())
    , store_(context)
    , panelController_(panelConfiguration(), *context.platform().screens, *context.platform().panelWindowing)
    , images_(store_.blobFolder())
    , search_(new ClipboardSearch(*this, context, this))
{
    // The module's hot key toggles the panel.
    panelController_.ownsHotkey = [this](const QString& id) { return id == hotkeyID(); };
    // A fresh panel at every opening: the one closed goes, with its pictures.
    panelController_.releasesContentWhenDismissed = true;
    // Both surfaces show the number of stored entries, so each has to be told when it changes.
    connect(&store_, &ClipboardStore::storedCountChanged, this, [this] {
        emit controlCenterStateChanged();
        emit commandPaletteItemsChanged();
    });
    // A changed snapshot or a refresh of the control centre only copies from the store. A newly
    // attached database goes through historyChanged(), because the store has to read it first.
    connect(&store_, &ClipboardStore::snapshotChanged, this, &ClipboardModuleRuntime::refreshRecentItems);
    connect(&context, &ModuleContext::controlCenterRefreshRequested, this, &ClipboardModuleRuntime::refreshRecentItems);
    connect(&context, &ModuleContext::clipboardDBAttached, this, &ClipboardModuleRuntime::historyChanged);
    refreshRecentItems();
}

ClipboardModuleRuntime::~ClipboardModuleRuntime() = default;

std::optional<ControlCenterModuleState> ClipboardModuleRuntime::controlCenterState() const
{
    return ControlCenterModuleState{
        isRunning_,
        context_.localization().plural(QStringLiteral("module.clipboard.count.items"), store_.storedCount()),
        std::nullopt};
}

void ClipboardModuleRuntime::start()
{
    isRunning_ = true;
    // What is on the clipboard at this moment counts as seen: only copies made after the start are
    // recorded.
    lastObservedChangeCount_ = context_.platform().clipboard->changeCount();
    // A mark left while nobody recorded was meant for a change already behind us: kept,
    // it would swallow the user's next copy.
    (void)context_.clipboardCaptureGate().takeSuppression();
    store_.reloadConfiguration();
    refreshRecentItems();
    // The guard keeps a second start() from connecting twice; stop() resets the connection so that
    // the next start() makes a new one.
    if (!clipboardWatch_)
        clipboardWatch_ = connect(context_.platform().clipboard.get(), &Clipboard::changed, this,
                                  &ClipboardModuleRuntime::pollPasteboardIfChanged);
    emit controlCenterStateChanged();
}

void ClipboardModuleRuntime::stop()
{
    // This flag also discards a read already asked for: capture() checks it when the contents
    // arrive, which can be after the signal is disconnected.
    isRunning_ = false;
    disconnect(clipboardWatch_);
    clipboardWatch_ = {};
    panelController_.dismiss();
    emit controlCenterStateChanged();
}

void ClipboardModuleRuntime::endForProgramExit() { store_.recorder().finish(); }

void ClipboardModuleRuntime::reloadConfiguration()
{
    store_.reloadConfiguration();
    refreshRecentItems();
}

void ClipboardModuleRuntime::historyChanged()
{
    // The store reads before the recent items are taken from it; the other way round they would
    // come from the old history.
    store_.reload();
    refreshRecentItems();
}

void ClipboardModuleRuntime::refreshRecentItems()
{
    // The store holds the history as the database lists it: opening the palette or the
    // control centre reads no row again, and a large text stays one copy in memory.
    setRecentItems(store_.newest(recentLimit));
}

void ClipboardModuleRuntime::setRecentItems(QList<ClipboardItem> items)
{
    // An entry's content is named by its hash: no text is compared.
    auto same = [](const ClipboardItem& a, const ClipboardItem& b) {
        return a.id == b.id && a.contentHash == b.contentHash && a.isPinned == b.isPinned && a.createdAt == b.createdAt
            && a.sourceAppBundleID == b.sourceAppBundleID;
    };
    // With both ends given, lists of different length compare unequal. An unchanged list emits
    // nothing, which spares the listeners a rebuild at each refresh.
    if (std::equal(recentItems_.begin(), recentItems_.end(), items.begin(), items.end(), same))
        return;
    recentItems_ = std::move(items);
    emit recentItemsChanged();
}

// ---------------------------------------------------------------- capture

bool ClipboardModuleRuntime::isExcludedApplication(const std::optional<QString>& applicationID,
                                                   const std::optional<QString>& name) const
{
    return ClipboardCapture::isExcludedApplication(applicationID, name, store_.excludedApps());
}

void ClipboardModuleRuntime::pollPasteboardIfChanged()
{
    Clipboard& clipboard = *context_.platform().clipboard;
    const std::uint64_t count = clipboard.changeCount();
    // Also the way out for the program's own pastes: if a paste raises the count from 7 to 8,
    // pastePayload() stores 8, and the signal that follows finds nothing new.
    if (count == lastObservedChangeCount_)
        return;
    // Consumed from here on, whatever follows: a skipped change is never tried again.
    lastObservedChangeCount_ = count;
    // Taking the mark clears it, so it skips one change. It is taken after the count is stored, or
    // the marked change would look new at the next signal.
    if (context_.clipboardCaptureGate().takeSuppression())
        return;
    std::optional<QString> applicationID;
    std::optional<QString> name;
    // Asked now and copied into the callback, because another application may be in front by the
    // time the contents arrive.
    if (const auto front = context_.platform().launcher->frontmostApplication()) {
        applicationID = front->applicationID;
        name = front->name;
    }
    // Checked before the read, so the contents copied in an excluded application are not even
    // requested.
    if (isExcludedApplication(applicationID, name))
        return;
    // Of this change's copy only: once another replaces it, the read of that change takes it up.
    clipboard.read(&ClipboardCapture::typesToRead, ClipboardReadTerms::ofOneCopy(), this,
                   [this, applicationID](const ClipboardReadResult& result) { capture(result, applicationID); });
}

void ClipboardModuleRuntime::capture(const ClipboardReadResult& result,
                                     const std::optional<QString>& sourceApplicationID)
{
    // The result may hold something other than contents, for instance when the read did not
    // succeed. Such a result, concealed contents and whatever arrives after stop() all leave the
    // history untouched.
    const auto* contents = std::get_if<ClipboardContents>(&result);
    if (!isRunning_ || !contents || contents->isConcealed())
        return;
    const auto content = ClipboardCapture::classify(*contents);
    ClipboardDB* database = context_.clipboardDB();
    if (!content || !database)
        return;
    QDateTime stamp = QDateTime::currentDateTimeUtc();
    // Stamps strictly increase, so two copies within one millisecond keep their order. With the
    // last stamp at 12:00:00.500, a copy at the same instant gets .501, and so does one made after
    // the clock was set back.
    if (lastCaptureStamp_.isValid() && stamp <= lastCaptureStamp_)
        stamp = lastCaptureStamp_.addMSecs(1);
    lastCaptureStamp_ = stamp;
    // Folder and limit are copied into the job, so a later change of settings does not affect it.
    // The storage is captured by reference and has to outlive the job.
    ClipboardRecorder::Job job{*content,
                               sourceApplicationID,
                               stamp,
                               store_.blobFolder(),
                               store_.historyLimit(),
                               [&storage = context_.storage()](const QString& name, const QString& keptAt) {
                                   storage.reportSetAside(name, keptAt);
                               }};
    store_.recorder().submit(std::move(job), *database, [this](const ClipboardRecorder::Recorded& recorded) {
        // The old picture or failure is dropped before the snapshot is applied: a view that
        // redraws from the new snapshot then asks for the file again instead of meeting the
        // remembered failure.
        if (recorded.mendedImage)
            images_.forget(*recorded.mendedImage);
        store_.applySnapshot(recorded.snapshot);
        noteRecording(recorded);
    });
}

void ClipboardModuleRuntime::noteRecording(const ClipboardRecorder::Recorded& recorded)
{
    // One notice per run of failures. Three failed recordings in a row report once; after a
    // success the next failure reports again.
    if (!recorded.failure) {
        recordingFailureSaid_ = false;
        return;
    }
    if (recordingFailureSaid_)
        return;
    recordingFailureSaid_ = true;
    // Named as what refused: the database, or the folder of the pictures.
    const QString refused = std::holds_alternative<ClipboardImageBlobError>(*recorded.failure)
        ? QFileInfo(store_.blobFolder()).fileName()
        : AppBrand::clipboardDatabaseFilename;
    context_.noteStorageProblem(StorageProblem{StorageProblem::Kind::historyNotWritten, refused});
}

// ---------------------------------------------------------------- paste-back

void ClipboardModuleRuntime::paste(const ClipboardItem& item, bool plainText)
{
    // Each paste takes a number, also one that needs no file. If an image's paste is number 4 and
    // a text is pasted while its file is being read, the counter stands at 5 when the bytes
    // arrive, and the image is dropped instead of being pasted late.
    const std::uint64_t request = ++pasteRequests_;
    if (!ClipboardPayload::readsImageFile(item, plainText)) {
        pastePayload(ClipboardPayload::forItem(item, plainText));
        return;
    }
    // The file is read beside the UI thread; a paste asked for meanwhile goes first.
    images_.readPng(*item.imagePath, [this, item, request](std::optional<QByteArray> png) {
        if (request == pasteRequests_)
            pastePayload(ClipboardPayload::forItem(item, false, std::move(png)));
    });
}

void ClipboardModuleRuntime::pastePayload(const ClipboardPayload::Result& payload)
{
    // Nothing to paste leaves the clipboard as it was and the panel open, so the user can pick
    // another entry.
    if (const auto* empty = std::get_if<ClipboardPayload::Empty>(&payload)) {
        context_.toastManager().showMessage(nothingToPaste(empty->kind), QStringLiteral("exclamationmark.triangle"),
                                            true, kWarningToastSeconds);
        return;
    }
    const auto& contents = std::get<ClipboardContents>(payload);
    Clipboard& clipboard = *context_.platform().clipboard;
    clipboard.write(contents);
    // This alone keeps our own write out of the history: its announcement finds no new change.
    lastObservedChangeCount_ = clipboard.changeCount();
    panelController_.dismiss();

    PermissionManager& permissions = context_.permissionManager();
    // Refreshed first, so that a permission granted or withdrawn since the last look counts for
    // this paste.
    permissions.refreshStatus();
    EventPoster* poster = context_.platform().eventPoster.get();
    // Without a way to post keys the paste ends here as a copy: the entry is already on the
    // clipboard and the message tells the user so.
    if (!permissions.isAccessibilityGranted() || !poster || !poster->isAvailable()) {
        context_.toastManager().showCopiedToClipboard(context_.localization());
        return;
    }
    // The panel has given the keyboard back by now; the keys reach the user's application.
    // Never cancelled: each paste asked for is posted.
    QTimer::singleShot(pasteDelayMs, this, [this, contents] { postPaste(contents); });
}

void ClipboardModuleRuntime::postPaste(const ClipboardContents& contents)
{
    EventPoster* poster = context_.platform().eventPoster.get();
    if (!poster)
        return;
    // Asked at the moment of posting and not when the entry was picked, because the chord depends
    // on what has the focus after the panel closed.
    const PasteChord chord = poster->focusedPasteChord();
    SelectionLoan* loan = context_.primarySelectionLoan();
    // A target that pastes from the clipboard needs only the keys, as the entry was written there
    // before the delay. Only a chord that takes the primary selection goes on to the loan below.
    if (chord.selection != ClipboardSelection::primary || !loan) {
        poster->postPaste(chord);
        return;
    }
    // A loan still out ends first, so that its contents are not read as the user's.
    loan->giveBack();
    // The present selection is read first, because the loan has to hold what it will put back. The
    // answer comes later, so the poster and the loan are looked up again instead of being kept
    // from above.
    loan->readToKeep(this, [this, contents, chord](ClipboardReadResult result) {
        const auto* kept = std::get_if<ClipboardContents>(&result);
        EventPoster* poster = context_.platform().eventPoster.get();
        SelectionLoan* loan = context_.primarySelectionLoan();
        if (!kept || kept->isConcealed() || !poster || !loan) {
            // What is selected would not come back: the entry waits on the clipboard.
            context_.toastManager().showCopiedToClipboard(context_.localization());
            return;
        }
        // The selection read above goes in as what to restore, the entry as what is lent; the
        // posting of the keys is handed over as a callback.
        loan->lend(SelectionLoan::snapshotOf(*kept), contents, [poster, chord] { return poster->postPaste(chord); });
    });
}

// Leaves a mark that pollPasteboardIfChanged() takes at the next change it sees. A mark set while
// the module is stopped is dropped by start().
void ClipboardModuleRuntime::suppressNextPasteboardChange() { context_.clipboardCaptureGate().suppressNextChange(); }

// ---------------------------------------------------------------- the shell's surfaces

void ClipboardModuleRuntime::triggerPrimaryAction()
{
    // The same action opens and closes; closing returns before the search and the filter are
    // touched.
    if (panelController_.isVisible()) {
        panelController_.dismiss();
        return;
    }
    // The panel opens on the whole history, whatever was searched or filtered the last time. Both
    // are reset before the refresh and before the view is built on the store.
    store_.setSearchQuery(QString());
    store_.setSelectedFilter(ClipboardFilterKind::all);
    // Every write of this program keeps the store's snapshot current: no database read.
    store_.refresh();
    // The view's callbacks hold a guarded pointer, so a call after the runtime is gone does
    // nothing.
    QPointer<ClipboardModuleRuntime> self(this);
    auto view = std::make_unique<ClipboardPopoverView>(
        store_, images_, context_.applicationNames(), context_.localization(), context_.toastManager(),
        [self](const ClipboardItem& item, bool plainText) {
            if (self)
                self->paste(item, plainText);
        },
        [self] {
            if (self)
                self->panelController_.dismiss();
        });
    panelController_.setContent(std::move(view));
    panelController_.showCentered(panelSize, panelVerticalRatio);
}

ApplicationNames& ClipboardModuleRuntime::applicationNames() { return context_.applicationNames(); }

std::unique_ptr<QWidget> ClipboardModuleRuntime::makeSettingsView()
{
    return std::make_unique<ClipboardSettingsView>(store_, context_.fileDialogs(), context_.toastManager(),
                                                   context_.localization(), context_.applicationNames());
}

QList<CommandPaletteItem> ClipboardModuleRuntime::commandPaletteItems(const QString& query)
{
    QPointer<ClipboardModuleRuntime> self(this);
    const LocalizationManager& texts = context_.localization();
    QList<CommandPaletteItem> rows{
        CommandPaletteItem{
            .id = QStringLiteral("clipboard.open.history"),
            .title = texts.string(QStringLiteral("module.clipboard.palette.open")),
            .subtitle = texts.plural(QStringLiteral("module.clipboard.palette.open_subtitle"), store_.storedCount()),
            .sfSymbol = QStringLiteral("doc.on.clipboard"),
            .moduleID = ModuleID::clipboard,
            .badge = ShortcutText::forDisplay(context_.hotkeyDisplay(ModuleID::clipboard)),
            .keywords = {QStringLiteral("clipboard"), QStringLiteral("history"), QStringLiteral("paste")},
            .action =
                [self] {
                    if (self)
                        self->triggerPrimaryAction();
                },
        },
        CommandPaletteItem{
            .id = QStringLiteral("clipboard.clear.unpinned"),
            .title = texts.string(QStringLiteral("module.clipboard.palette.clear_unpinned")),
            .subtitle = texts.string(QStringLiteral("module.clipboard.palette.clear_unpinned_subtitle")),
            .sfSymbol = QStringLiteral("trash"),
            .moduleID = ModuleID::clipboard,
            .badge = std::nullopt,
            .keywords = {QStringLiteral("clipboard"), QStringLiteral("clear"), QStringLiteral("delete")},
            .action =
                [self] {
                    if (self)
                        self->store_.clearHistory(true);
                },
        },
    };
    // " Delete " becomes "delete" and keeps the clearing row through its keyword. An empty or
    // blank query keeps both rows.
    const QString needle = query.trimmed().toLower();
    if (needle.isEmpty())
        return rows;
    QList<CommandPaletteItem> kept;
    for (CommandPaletteItem& row : rows) {
        // The subtitle is dereferenced unchecked, so each row built above has to set one. Keywords
        // are compared as written and therefore have to be lower case to match the lowered needle.
        const bool matches = row.title.toLower().contains(needle) || row.subtitle->toLower().contains(needle)
            || std::any_of(row.keywords.begin(), row.keywords.end(),
                           [&](const QString& keyword) { return keyword.contains(needle); });
        if (matches)
            kept << std::move(row);
    }
    return kept;
}

CommandPaletteSearch* ClipboardModuleRuntime::commandPaletteSearch() { return search_; }

std::unique_ptr<QWidget> ClipboardModuleRuntime::makeControlCenterSection(ControlCenterSlot slot)
{
    // The module has a section for the bottom slot only; for any other it returns null.
    if (slot != ControlCenterSlot::bottom)
        return nullptr;
    return std::make_unique<RecentClipboardSection>(*this, context_.localization());
}

QString ClipboardModuleRuntime::nothingToPaste(ClipboardItemKind kind) const
{
    const LocalizationManager& texts = context_.localization();
    switch (kind) {
    case ClipboardItemKind::text:
        return texts.string(QStringLiteral("module.clipboard.empty.text"));
    case ClipboardItemKind::image:
        return texts.string(QStringLiteral("module.clipboard.empty.image"));
    case ClipboardItemKind::files:
        return texts.string(QStringLiteral("module.clipboard.empty.files"));
    // Leaves the switch for the shared return below, which also gives the function a value for a
    // kind outside the enum.
    case ClipboardItemKind::color:
        break;
    }
    return texts.string(QStringLiteral("module.clipboard.empty.color"));
}

QString ClipboardModuleRuntime::paletteTitle(const ClipboardItem& item, const LocalizationManager& texts)
{
    QString title;
    // The first content present decides: text, then colour, then files. An image entry without any
    // of these gets the general title. Unlike ClipboardItemRow::title(), leading spaces stay and
    // only line feeds are replaced, so "  a\nb" becomes "  a b".
    if (item.textContent) // one line of a row: a large text's head is enough
        title = item.textContent->left(ClipboardItemRow::titleScanLength);
    else if (item.colorHex)
        title = *item.colorHex;
    else if (!item.fileURLs.isEmpty())
        title = ClipboardItemRow::fileName(item.fileURLs, 0);
    else
        title = texts.string(QStringLiteral("module.clipboard.palette.item"));
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return title;
}

CommandPaletteItem ClipboardModuleRuntime::paletteRow(const ClipboardItem& item, const LocalizationManager& texts,
                                                      ClipboardModuleRuntime* runtime)
{
    QPointer<ClipboardModuleRuntime> weak(runtime);
    CommandPaletteItem row;
    row.id = QStringLiteral("clip.") + item.id.toString(QUuid::WithoutBraces).toUpper();
    row.title = paletteTitle(item, texts);
    row.userTitle = true;
    row.subtitle = texts.string(QStringLiteral("module.clipboard.title"));
    row.sfSymbol = QStringLiteral("doc.on.clipboard");
    row.moduleID = ModuleID::clipboard;
    if (item.isPinned)
        row.badge = texts.string(QStringLiteral("module.clipboard.palette.pinned"));
    // The row carries its own copy of the entry, so it still pastes the same content after the
    // history has moved on. The pointer is checked because the palette may hold the row longer
    // than the runtime lives.
    row.action = [weak, item] {
        if (weak)
            weak->paste(item, false);
    };
    return row;
}

} // namespace qm
