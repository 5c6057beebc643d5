// The module's runtime: its hot key, the scratchpad it toggles (and the edits that must
// survive every way out), its tile, its palette rows and the One Thing's tray icon.

#include "QuickNotesHarness.hpp"

#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/Modules/QuickNotes/OneThingTrayItem.hpp"
#include "app/Modules/QuickNotes/QuickNotesScratchpadView.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "core/Engines/HotkeyDescriptor.hpp"
#include "core/Storage/TextLimits.hpp"
#include "support/FileStates.hpp"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;

namespace {

// Drives a started notes module through its hot key, primary action, palette rows and tray menu,
// and checks both what is shown and what lands in the data folder. Files stored before h.started()
// are what the module loads; a file changed later stands for a change made elsewhere. Edits pass
// from the editor to the store, and reach the file after a delay unless something writes them
// sooner. Closing fades out, so a test that needs the panel gone waits with panelGone(). gtest
// builds a new fixture, and with it a new harness, for each test.
struct QuickNotesRuntimeTest : ::testing::Test {
    QuickNotesHarness h;

    // Goes through the parser with the same text the palette shows as its badge, so the press
    // carries the key code and modifiers that text stands for. The literal has to parse, since the
    // result is used unchecked.
    bool pressHotkey()
    {
        const auto shortcut = HotkeyDescriptor::parse(u"⌃⌥N");
        return h.hotkeys->press(shortcut->keyCode, shortcut->modifiers);
    }
    // Polls instead of looking once, because the panel is still visible while it fades out. False
    // means the wait ran out with the panel still up.
    bool panelGone()
    {
        return waitUntil([&] { return !h.notes().panelController().panel()->isVisible(); });
    }
    // Types into the open scratchpad's editor.
    void type(const QString& text)
    {
        QuickNotesScratchpadView* view = h.notes().scratchpad();
        // A fatal assertion leaves only this helper; the calling test runs on, with the failure
        // recorded.
        ASSERT_NE(view, nullptr);
        // The text must go in at the end whatever the cursor did before: after a reopening, "
        // second" has to turn "first" into "first second".
        view->editor()->moveCursor(QTextCursor::End);
        view->editor()->insertPlainText(text);
    }
    QStringList ids(const QList<CommandPaletteItem>& items)
    {
        QStringList result;
        for (const CommandPaletteItem& item : items)
            result << item.id;
        return result;
    }
    // Writes through the harness's seed storage and not through the module, so a running module
    // learns of it only by reading the file again. An empty text stands for no One Thing.
    void setOneThingOnDisk(const QString& text, bool completed = false)
    {
        OneThingState state;
        state.text = text;
        state.isCompleted = completed;
        state.updatedAt = IsoDate::nowUtc();
        ASSERT_FALSE(h.seed.saveOneThing(state));
    }
};

TEST_F(QuickNotesRuntimeTest, TheHotKeyTogglesTheScratchpadWithThePagesAsStored)
{
    h.storePages({QuickNotesHarness::page(0, "from disk")});
    QuickNotesModuleRuntime& notes = h.started();
    ASSERT_TRUE(h.registered("module.quicknotes"));
    // Attached after the start, so the count further down holds only what opening the scratchpad
    // causes.
    QSignalSpy tile(&notes, &ModuleRuntimeProtocol::controlCenterStateChanged);

    ASSERT_TRUE(pressHotkey());
    ASSERT_TRUE(waitUntil([&] { return notes.isScratchpadVisible(); }));
    QWidget* panel = notes.panelController().panel();
    EXPECT_EQ(panel->size(), QSize(440, 500));
    EXPECT_FALSE(panel->windowFlags() & Qt::X11BypassWindowManagerHint) << "a managed window";
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(h.panelWindowing->keyboardGrabWindow(), nullptr) << "it takes the focus, not the keyboard";
    EXPECT_EQ(notes.scratchpad()->editor()->toPlainText(), "from disk");
    EXPECT_TRUE(notes.controlCenterState()->isActive);
    EXPECT_EQ(tile.count(), 1);

    // A press outside leaves it open; the hot key closes it.
    h.panelWindowing->pressPointer();
    // Gives a dismissal queued by the outside press its chance to run. Without this turn of the
    // event loop the next check could pass simply because nothing had been handled yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(notes.isScratchpadVisible());
    ASSERT_TRUE(pressHotkey());
    EXPECT_TRUE(panelGone());
    EXPECT_FALSE(notes.controlCenterState()->isActive);

    // Changed on disk meanwhile: the next opening shows the file, on the same page.
    notes.store().setSelectedDotIndex(0);
    h.storePages({QuickNotesHarness::page(0, "changed elsewhere")});
    ASSERT_TRUE(pressHotkey());
    ASSERT_TRUE(waitUntil([&] { return notes.isScratchpadVisible(); }));
    EXPECT_EQ(notes.scratchpad()->editor()->toPlainText(), "changed elsewhere");
}

TEST_F(QuickNotesRuntimeTest, AReopeningNeitherReadsNorFillsUnchangedPagesAgainButShowsAChangedFile)
{
    h.storePages({QuickNotesHarness::page(0, "kept words")});
    // Settled: one just written is read again until its stamp can be trusted.
    ASSERT_TRUE(lastWrittenAnHourAgo(h.notesFile()));
    QuickNotesModuleRuntime& notes = h.started();
    // Counted from after the start, so the module's first load of the pages is left out. The hook
    // below sees other files too, hence the comparison with the notes file's name.
    int reads = 0;
    h.coordinator->storage().setBeforeDecode(
        [&](const QString& filename) { reads += filename == PortableStorage::quickNotesFilename ? 1 : 0; });
    const auto reopen = [&] {
        notes.closeScratchpad();
        ASSERT_TRUE(panelGone());
        // If closing had handed the scratchpad to deleteLater(), it would be destroyed here,
        // before the reopening. A scratchpad that merely had not been deleted yet can then not
        // pass for one that was kept.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        notes.triggerPrimaryAction();
        ASSERT_TRUE(notes.isScratchpadVisible());
    };
    notes.triggerPrimaryAction();
    // A QPointer turns null when its object is destroyed, so the comparisons below also catch a
    // new scratchpad that happens to sit at the old address.
    const QPointer<QuickNotesScratchpadView> view = notes.scratchpad();
    ASSERT_NE(view, nullptr);
    // The document reports refilling with identical text as a change too, which comparing the text
    // would miss. The spy comes after the first opening, so that first filling does not count.
    QSignalSpy filled(view->editor()->document(), &QTextDocument::contentsChange);

    reopen();
    EXPECT_EQ(notes.scratchpad(), view.data()) << "the same scratchpad";
    EXPECT_EQ(filled.count(), 0) << "its editor not filled again";
    EXPECT_EQ(reads, 0) << "the file not read again";

    // Changed by hand meanwhile: read once, and shown and counted as it is now.
    h.storePages({QuickNotesHarness::page(0, "kept words and new ones")});
    reopen();
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(notes.scratchpad(), view.data());
    EXPECT_EQ(view->editorText(), "kept words and new ones");
    // The count follows the new text: kept, words, and, new, ones make 5 words, and their 4 + 5 +
    // 3 + 3 + 4 letters with 4 blanks make 23 characters.
    EXPECT_EQ(view->statsLabel()->text(), "5 words · 23 chars");
}

TEST_F(QuickNotesRuntimeTest, EveryWayOutWritesAWaitingEditAtOnce)
{
    QuickNotesModuleRuntime& notes = h.started();
    struct Way {
        const char* name;
        std::function<void()> close;
    };
    // The callbacks ask for the scratchpad when they run, not when the list is built, because it
    // is first opened inside the loop.
    const std::vector<Way> ways = {
        {"hot key", [&] { pressHotkey(); }},
        {"Escape", [&] { QTest::keyClick(notes.scratchpad()->editor(), Qt::Key_Escape); }},
        {"close button", [&] { notes.scratchpad()->closeButton()->click(); }},
        {"the window manager's close", [&] { notes.panelController().panel()->close(); }},
    };
    int n = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        notes.triggerPrimaryAction();
        ASSERT_TRUE(notes.isScratchpadVisible());
        // Numbered so that a round cannot pass on the text of the one before. The page keeps
        // growing, " edit 1 edit 2" after two rounds, which is why only its end is compared.
        const QString text = QStringLiteral(" edit %1").arg(++n);
        type(text);
        // Shows that the delayed save has not run yet; if it had, the round would say nothing
        // about the way out.
        ASSERT_TRUE(notes.store().hasPendingSave());
        way.close();
        ASSERT_TRUE(panelGone());
        EXPECT_FALSE(notes.store().hasPendingSave());
        EXPECT_TRUE(h.storedContent(0).endsWith(text));
    }
}

TEST_F(QuickNotesRuntimeTest, ReopeningDuringTheFadeOutLosesNothing)
{
    QuickNotesModuleRuntime& notes = h.started();
    notes.triggerPrimaryAction();
    type("first");
    notes.triggerPrimaryAction(); // starts the fade-out
    // The primary action toggles, so the second call closes. This makes sure the third one arrives
    // in the middle of the fade-out and not after it, which would be an ordinary reopening.
    ASSERT_TRUE(notes.panelController().isDismissing());
    notes.triggerPrimaryAction(); // back before it ends
    ASSERT_TRUE(notes.isScratchpadVisible());
    // The edit is newer than the file: shown, and left to its save rather than written
    // while the page first paints.
    EXPECT_EQ(notes.scratchpad()->editor()->toPlainText(), "first");
    EXPECT_TRUE(notes.store().hasPendingSave());
    EXPECT_TRUE(waitUntil([&] { return h.storedContent(0) == "first"; }));

    type(" second");
    // Besides the save, this wait keeps the event loop turning, so a leftover fade-out has the
    // chance to hide the panel before the visibility is checked.
    EXPECT_TRUE(waitUntil([&] { return h.storedContent(0) == "first second"; }));
    // The superseded fade-out never ends the new showing.
    EXPECT_TRUE(notes.isScratchpadVisible());
}

TEST_F(QuickNotesRuntimeTest, StoppingWritesClosesAndTakesTheTrayIconAway)
{
    setOneThingOnDisk("Focus");
    QuickNotesModuleRuntime& notes = h.started();
    ASSERT_NE(notes.trayItem(), nullptr);
    notes.triggerPrimaryAction();
    type("unsaved");
    h.coordinator->setModuleEnabled(false, ModuleID::quicknotes);
    // The runtime object outlives being turned off, so the reference stays usable for the checks
    // that follow. What goes is its scratchpad, tray icon and hot key.
    EXPECT_FALSE(notes.isRunning());
    EXPECT_EQ(h.storedContent(0), "unsaved");
    EXPECT_TRUE(panelGone());
    EXPECT_EQ(notes.scratchpad(), nullptr) << "a module turned off keeps no scratchpad";
    EXPECT_EQ(notes.trayItem(), nullptr);
    EXPECT_FALSE(h.registered("module.quicknotes"));
}

TEST_F(QuickNotesRuntimeTest, ABackupImportDropsTheWaitingEditAndReadsTheNewFiles)
{
    h.storePages({QuickNotesHarness::page(0, "imported")});
    setOneThingOnDisk("Imported focus");
    const QString backup = h.home.path("b.quillmoor-backup.json");
    ASSERT_TRUE(std::holds_alternative<QString>(h.seed.exportBackup(h.seed.loadAppSettings(), backup)));
    // Overwrites what was just exported, so that "imported" and "Imported focus" can come back
    // only out of the backup.
    h.storePages({QuickNotesHarness::page(0, "before")});
    setOneThingOnDisk({});

    QuickNotesModuleRuntime& notes = h.started();
    EXPECT_EQ(notes.trayItem(), nullptr);
    notes.store().updateContent("typed before the import", 0);
    ASSERT_TRUE(std::holds_alternative<QuillmoorBackup>(h.coordinator->applyImportedBackup(backup)));
    EXPECT_FALSE(notes.store().hasPendingSave());
    EXPECT_EQ(notes.store().pages()[0].content, "imported");
    EXPECT_EQ(notes.oneThing().text, "Imported focus");
    ASSERT_NE(notes.trayItem(), nullptr);
    // The condition describes the failure, so passing means it stayed false for the whole 500 ms.
    // A save timer that survived the import would put "typed before the import" over the imported
    // page.
    EXPECT_FALSE(waitUntil([&] { return h.storedContent(0) != "imported"; }, 500));
}

TEST_F(QuickNotesRuntimeTest, AFailedPageSaveIsShown)
{
    QuickNotesModuleRuntime& notes = h.started();
    QDir(h.base).removeRecursively();
    QFile blocker(h.base); // a plain file where the data folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    notes.triggerPrimaryAction();
    type("unsaved");
    notes.closeScratchpad();
    ASSERT_TRUE(panelGone());
    EXPECT_TRUE(h.coordinator->toastManager().isWarning());
    EXPECT_EQ(notes.store().pages()[0].content, "unsaved");
}

TEST_F(QuickNotesRuntimeTest, AFailedPageSaveReadsAsTwoSentences)
{
    QuickNotesModuleRuntime& notes = h.started();
    notes.triggerPrimaryAction();
    // One successful save comes first, because the file must exist before its permissions can be
    // taken away.
    type("saved");
    notes.closeScratchpad();
    ASSERT_TRUE(panelGone());
    // The user took write access away from the file: the system's reason has no full stop.
    const QString file = h.onDisk().filePath(QStringLiteral("quick_notes.json"));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner));
    notes.triggerPrimaryAction();
    type(" and not");
    notes.closeScratchpad();
    ASSERT_TRUE(panelGone());
    // Polled because the failure may be reported after the panel has gone. Until there is a
    // message the optional is empty and compares unequal, so the wait simply goes on.
    EXPECT_TRUE(waitUntil([&] {
        return h.coordinator->toastManager().currentMessage()
            == QStringLiteral("quick_notes.json could not be saved: Permission denied. "
                              "The change is in effect, and Quillmoor keeps trying to save it.");
    })) << h.coordinator->toastManager().currentMessage().value_or(QString()).toStdString();
}

TEST_F(QuickNotesRuntimeTest, PagesTheFileCouldNotTakeStayAndTheScratchpadStopsSayingAutoSaved)
{
    QuickNotesModuleRuntime& notes = h.started();
    const auto placeholder = [&] { return notes.scratchpad()->editor()->placeholderText(); };
    notes.triggerPrimaryAction();
    EXPECT_TRUE(placeholder().contains(QStringLiteral("auto-saved")));
    QDir(h.base).removeRecursively();
    QFile blocker(h.base); // a plain file where the data folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    type("unsaved");
    notes.closeScratchpad();
    ASSERT_TRUE(panelGone());
    ASSERT_TRUE(waitUntil([&] { return notes.store().isUnsaved(); })) << "told once the write failed";

    // Opened again, the pages are not read back over the edit the file never got.
    notes.triggerPrimaryAction();
    // Reading the pages again here would find no notes file and could put empty default pages in
    // place of the only copy of the edit.
    EXPECT_EQ(notes.store().pages()[0].content, "unsaved");
    EXPECT_FALSE(placeholder().contains(QStringLiteral("auto-saved"))) << placeholder().toStdString();

    // Once the folder can be written again, the next edit writes every page.
    ASSERT_TRUE(QFile::remove(h.base));
    type(" now");
    notes.closeScratchpad();
    ASSERT_TRUE(panelGone());
    // The stored page holds both halves: "unsaved", which the failed write left in memory, and "
    // now", typed afterwards.
    EXPECT_EQ(h.storedContent(0), "unsaved now");
    ASSERT_TRUE(waitUntil([&] { return !notes.store().isUnsaved(); }));
    notes.triggerPrimaryAction();
    EXPECT_TRUE(placeholder().contains(QStringLiteral("auto-saved")));
}

TEST_F(QuickNotesRuntimeTest, PagesTheFileCouldNotTakeOutliveTurningTheModuleOffAndOn)
{
    QuickNotesModuleRuntime& notes = h.started();
    notes.triggerPrimaryAction();
    QDir(h.base).removeRecursively();
    QFile blocker(h.base); // a plain file where the data folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    type("unsaved");
    // Turning the module off makes it write the waiting edit, and that write fails against the
    // blocking file. Turning it on again must then keep the pages in memory instead of loading.
    h.coordinator->setModuleEnabled(false, ModuleID::quicknotes);
    ASSERT_TRUE(panelGone());
    ASSERT_TRUE(notes.store().isUnsaved());
    h.coordinator->setModuleEnabled(true, ModuleID::quicknotes);
    ASSERT_TRUE(notes.isRunning());
    EXPECT_EQ(notes.store().pages()[0].content, "unsaved");
    notes.triggerPrimaryAction();
    // Turning the module off dropped the old scratchpad, so this is a new one and its text can
    // only have come from the store.
    EXPECT_EQ(notes.scratchpad()->editorText(), "unsaved");
}

TEST_F(QuickNotesRuntimeTest, TheTileCountsTheNotesInUse)
{
    h.storePages(
        {QuickNotesHarness::page(0, "a"), QuickNotesHarness::page(1, "  \n"), QuickNotesHarness::page(2, "c")});
    QuickNotesModuleRuntime& notes = h.started();
    // Three pages are stored, but the one on dot 1 holds just white space and does not count. The
    // store fills up to seven pages, which gives 2/7.
    EXPECT_EQ(notes.controlCenterState(), (ControlCenterModuleState{false, QStringLiteral("2/7 notes"), std::nullopt}));
    QSignalSpy tile(&notes, &ModuleRuntimeProtocol::controlCenterStateChanged);
    notes.store().updateContent("b", 1);
    EXPECT_EQ(notes.controlCenterState()->statusText, "3/7 notes");
    // The page already counted, so the text stays at 3/7 and no second signal is due.
    notes.store().updateContent("bb", 1);
    EXPECT_EQ(tile.count(), 1) << "told only when it changes";
    notes.updateOneThingText("  ");
    EXPECT_FALSE(notes.controlCenterState()->isActive) << "a blank One Thing is not active";
    notes.updateOneThingText("Focus");
    // Active while the scratchpad is closed: a One Thing that is set is enough by itself, just as
    // an open scratchpad is.
    EXPECT_TRUE(notes.controlCenterState()->isActive);
}

TEST_F(QuickNotesRuntimeTest, TheTileSpeaksTheUILanguage)
{
    h.storePages({QuickNotesHarness::page(0, "a"), QuickNotesHarness::page(2, "c")});
    QuickNotesModuleRuntime& notes = h.started();
    h.coordinator->localization().setLanguage(AppLanguage::de, false);
    EXPECT_EQ(notes.controlCenterState()->statusText, QStringLiteral("2/7 Notizen"));
    // Right to left, "2/7" still reads as one fraction, not "7/2".
    h.coordinator->localization().setLanguage(AppLanguage::ar, false);
    // Unicode's directional isolates: U+2066 opens a left-to-right run, U+2068 one that takes its
    // direction from its first strong character, and U+2069 closes either. The whole fraction sits
    // in the left-to-right run, with the inserted "2" isolated inside it.
    const QChar ltr(0x2066), firstStrong(0x2068), pop(0x2069);
    EXPECT_EQ(notes.controlCenterState()->statusText,
              ltr + (firstStrong + QStringLiteral("2") + pop + QStringLiteral("/7")) + pop
                  + QStringLiteral(" ملاحظات"));
}

TEST_F(QuickNotesRuntimeTest, PaletteRowsAndTheirFilter)
{
    QuickNotePage untitled = QuickNotesHarness::page(2, "x");
    untitled.title.clear();
    h.storePages({QuickNotesHarness::page(0, "  line one\nline two  ", "Plans"), untitled,
                  QuickNotesHarness::page(3, " \n ", "Blank")});
    QuickNotesModuleRuntime& notes = h.started();

    QList<CommandPaletteItem> all = notes.commandPaletteItems({});
    // Dot 3 holds only white space and gets no row. Row ids carry the zero-based dot, while the
    // badge and the fallback title count from one: page.0 is "Dot 1" and page.2 is "Note 3".
    ASSERT_EQ(ids(all), (QStringList{"quicknotes.open", "quicknotes.page.0", "quicknotes.page.2"}));
    EXPECT_EQ(all[0].title, "Open Quick Notes Scratchpad");
    EXPECT_EQ(all[0].subtitle, std::optional<QString>("2 of 7 notes in use"));
    EXPECT_EQ(all[0].badge, std::optional<QString>("⌃⌥N")) << "stored text; the palette shows it the Linux way";
    EXPECT_EQ(all[1].title, "Plans");
    EXPECT_EQ(all[1].subtitle, std::optional<QString>("line one line two"));
    EXPECT_EQ(all[1].badge, std::optional<QString>("Dot 1"));
    EXPECT_EQ(all[2].title, "Note 3") << "an empty title";

    notes.updateOneThingText("Ship it");
    notes.toggleOneThingCompleted();
    all = notes.commandPaletteItems({});
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[3].title, "Toggle One Thing: Ship it");
    // The subtitle names what choosing the row would do, not the present state, so a completed One
    // Thing offers to become incomplete.
    EXPECT_EQ(all[3].subtitle, std::optional<QString>("Mark incomplete"));
    EXPECT_EQ(all[3].sfSymbol, "checkmark.circle.fill");

    struct Case {
        const char* query;
        QStringList rows;
    };
    // Queries are trimmed and matched without regard to case. "FOCUS" and "TOT" appear in no title
    // or subtitle here, and "note" finds the page titled Plans, so rows also match on words they
    // do not show.
    const std::vector<Case> cases = {
        {"  FOCUS ", {"quicknotes.onething.toggle"}},
        {"TOT", {"quicknotes.open"}},
        {"plans", {"quicknotes.page.0"}},
        {"LINE TWO", {"quicknotes.page.0"}},
        {"note", {"quicknotes.open", "quicknotes.page.0", "quicknotes.page.2"}},
        {"nothing like it", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(ids(notes.commandPaletteItems(QString::fromUtf8(c.query))), c.rows);
    }

    // A page row opens the scratchpad on its page; chosen again while open, it closes it.
    notes.commandPaletteItems("plans")[0].action();
    EXPECT_TRUE(notes.isScratchpadVisible());
    EXPECT_EQ(notes.store().selectedDotIndex(), 0);
    // Index 2 of the unfiltered list is page.2. With the scratchpad open on page 0, the action
    // still moves the selection to dot 2 as it closes, so both effects are checked.
    notes.commandPaletteItems({})[2].action();
    EXPECT_EQ(notes.store().selectedDotIndex(), 2);
    EXPECT_FALSE(notes.isScratchpadVisible());
    notes.commandPaletteItems("focus")[0].action();
    EXPECT_FALSE(notes.oneThing().isCompleted);
}

TEST_F(QuickNotesRuntimeTest, AFullPagesPaletteRowShowsTheStartOfThePageOnOneLine)
{
    // A million characters; the row shows what one line can, and is found by all of them.
    QString content = QStringLiteral("  \nfirst line\nsecond line ");
    // The 5 is the length of "tail ", so the content comes out at exactly TextLimits::longText,
    // the longest it may be without going over.
    content += QString(TextLimits::longText - content.size() - 5, u'x') + QStringLiteral("tail ");
    h.storePages({QuickNotesHarness::page(0, content, "Full")});
    QuickNotesModuleRuntime& notes = h.started();

    const QList<CommandPaletteItem> rows = notes.commandPaletteItems({});
    // value(1) yields an empty string when there are too few rows, so a missing row fails the
    // assertion before rows[1] is reached.
    ASSERT_EQ(ids(rows).value(1), "quicknotes.page.0");
    const QString subtitle = rows[1].subtitle.value_or(QString());
    // The extra one is room for the ellipsis after the cut text.
    EXPECT_LE(subtitle.size(), CommandPaletteItem::shownLength + 1);
    EXPECT_TRUE(subtitle.startsWith("first line second line xxx")) << "trimmed, on one line";
    EXPECT_TRUE(subtitle.endsWith(QChar(0x2026))) << "and says there is more";
    EXPECT_EQ(ids(notes.commandPaletteItems("second line")), QStringList{"quicknotes.page.0"});
    EXPECT_EQ(ids(notes.commandPaletteItems("tail")), QStringList{"quicknotes.page.0"}) << "past what its row shows";
    EXPECT_EQ(ids(notes.commandPaletteItems("line second")), QStringList{"quicknotes.page.0"}) << "a line feed is a blank";
    // Both "tail" and "x" occur in the page, but nothing follows "tail" except a blank. The query
    // is matched as one phrase, not word by word.
    EXPECT_TRUE(notes.commandPaletteItems("tail x").isEmpty());
}

TEST_F(QuickNotesRuntimeTest, TheOneThingHasATrayIconWhileItIsSetAndTheModuleRuns)
{
    QuickNotesModuleRuntime& notes = h.started();
    EXPECT_EQ(notes.trayItem(), nullptr);
    notes.updateOneThingText("   ");
    EXPECT_EQ(notes.trayItem(), nullptr) << "blank";

    notes.updateOneThingText("  Write the quarterly review draft today  ");
    OneThingTrayItem* item = notes.trayItem();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->icon()->isVisible());
    EXPECT_EQ(item->symbolName(), "circle");
    // Trimmed, the text has 38 characters, over the limit of 28. It keeps the first 27, the blank
    // after "review" included, and the ellipsis is the 28th.
    EXPECT_EQ(item->icon()->toolTip(), "Write the quarterly review …");
    const QList<QAction*> actions = item->menu()->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions[0], item->textRow());
    EXPECT_FALSE(actions[0]->isEnabled());
    EXPECT_EQ(actions[0]->text(), "Write the quarterly review …");
    QStringList titles;
    for (QAction* action : actions)
        titles << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // The order matters to the rest of the test, which triggers rows by position: 2 toggles, 3
    // opens the scratchpad and 5 clears.
    EXPECT_EQ(titles,
              (QStringList{"Write the quarterly review …", "-", "Toggle Complete", "Open Quick Notes…", "-",
                           "Clear One Thing"}));

    // Its menu reads from the side of the UI's language, and follows a change of it.
    EXPECT_EQ(item->menu()->layoutDirection(), Qt::LeftToRight);
    h.coordinator->localization().setLanguage(AppLanguage::ar, false);
    EXPECT_EQ(item->menu()->layoutDirection(), Qt::RightToLeft);
    h.coordinator->localization().setLanguage(AppLanguage::en, false);

    actions[2]->trigger();
    EXPECT_TRUE(notes.oneThing().isCompleted);
    EXPECT_EQ(item->symbolName(), "checkmark.circle.fill");
    EXPECT_TRUE(item->textRow()->font().strikeOut());
    EXPECT_EQ(notes.trayItem(), item) << "the same icon, updated";

    actions[3]->trigger();
    EXPECT_TRUE(notes.isScratchpadVisible());

    actions[5]->trigger();
    // The item is gone once the text is cleared, so neither item nor the actions taken from its
    // menu may be used from here on.
    EXPECT_EQ(notes.trayItem(), nullptr);
    EXPECT_EQ(h.onDisk().loadOneThing().text, "");
    EXPECT_FALSE(h.onDisk().loadOneThing().isCompleted);

    // A change made elsewhere reaches the tray when the shell reads the file again.
    setOneThingOnDisk("From another window", true);
    h.coordinator->refreshControlCenterData();
    ASSERT_NE(notes.trayItem(), nullptr);
    EXPECT_EQ(notes.trayItem()->symbolName(), "checkmark.circle.fill");
}

TEST_F(QuickNotesRuntimeTest, TheTrayTextIsCutTo28Characters)
{
    struct Case {
        QString text;
        QString shown;
    };
    const QString exactly28 = QStringLiteral("abcdefghijklmnopqrstuvwxyz12");
    const QString accented = QStringLiteral("e\u0301"); // one character of two code points
    // Length is counted in characters as a reader sees them. The 29 accented letters are 58 code
    // units and are cut to 27 plus the ellipsis; the thumb with its skin tone counts as one, so 26
    // of the 28 x after it stay and the pair is never split.
    const std::vector<Case> cases = {
        {exactly28, exactly28},
        {exactly28 + "3", QStringLiteral("abcdefghijklmnopqrstuvwxyz1…")},
        {"  \n " + exactly28 + " \t", exactly28},
        {accented.repeated(28), accented.repeated(28)},
        {accented.repeated(29), accented.repeated(27) + u'…'},
        {QString(29, u'x').replace(0, 1, QStringLiteral("👍🏽")),
         QStringLiteral("👍🏽") + QString(26, u'x') + u'…'},
        {QStringLiteral("R&D <b>plan</b>"), QStringLiteral("R&D <b>plan</b>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(OneThingTrayItem::displayText(c.text), c.shown);
    }
    // Shown as typed: no mnemonic, no markup.
    QuickNotesModuleRuntime& notes = h.started();
    notes.updateOneThingText("R&D <b>plan</b>");
    // Qt takes a single ampersand in an action's text as the mark of a mnemonic, and a doubled one
    // shows as one. The tooltip needs a different escape, since Qt would render text that looks
    // like HTML as rich text.
    EXPECT_EQ(notes.trayItem()->textRow()->text(), "R&&D <b>plan</b>");
    EXPECT_TRUE(notes.trayItem()->icon()->toolTip().contains("&lt;b&gt;"));
}

} // namespace
