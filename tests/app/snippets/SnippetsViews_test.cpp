/*
 * Runs the snippets feature against a test harness and checks the store, the picker, the settings
 * page and the editor sheet as one chain. Most tests fill the fixture's list, start the runtime,
 * act through the store or by real key and mouse events, then compare what the views show with
 * what the store and the file hold. The list has to be filled before the runtime starts, because
 * later changes go through the store or straight to the file. Work that finishes later is met by
 * settling the event queue or by waiting on a condition. Two groups at the end of their topics
 * need no runtime: the rules for cutting previews and those for saving a draft.
 */
#include "SnippetsHarness.hpp"
#include "support/FileReads.hpp"
#include "support/FileStates.hpp"
#include "support/PastedPastLimit.hpp"
#include "support/ToastsShown.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/App/PermissionManager.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/Modules/Snippets/SnippetEditorSheet.hpp"
#include "app/Modules/Snippets/SnippetPickerView.hpp"
#include "app/Modules/Snippets/SnippetTexts.hpp"
#include "app/Modules/Snippets/SnippetsSettingsView.hpp"
#include "app/UI/DesignSystem/QuietAppearance.hpp"
#include "app/UI/DesignSystem/QuietLabel.hpp"
#include "app/UI/DesignSystem/QuietSwitch.hpp"
#include "app/ui/support/LongSettingsList.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <functional>

namespace qm {
namespace {

using test::makeSnippet;
using test::pasteOver;
using test::pastLimit;
using test::SnippetsTest;
using test::waitUntil;

// Runs queued events, then the deletions asked for with deleteLater, then whatever those deletions
// queued. The middle step is needed because processEvents called outside an event loop leaves such
// objects alive, so a closed sheet or replaced rows would still be there for the next check.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Keeps list order and duplicates, so comparing two results checks the order of the snippets as
// well as which ones are there.
QStringList titles(const QList<TextSnippet>& list)
{
    QStringList out;
    for (const TextSnippet& s : list) {
        out << s.title;
    }
    return out;
}

// ---------------------------------------------------------------- store

TEST_F(SnippetsTest, TheStoreFiltersAndWritesEveryChange)
{
    // The second snippet is switched off. The store's filter is expected to list it all the same,
    // whereas the picker leaves such snippets out.
    snippets = {makeSnippet("Today", ";date", "{{date}}"), makeSnippet("Off", ";off", "quiet", false),
                makeSnippet("Sign-off", ";ty", "Thanks")};
    SnippetsStore& store = make().store();
    const QString file = h.base + u'/' + PortableStorage::snippetsFilename;

    // A query of nothing but blanks counts as no query, so the whole list comes back in its own
    // order.
    store.setSearchQuery(QStringLiteral("  \n"));
    EXPECT_EQ(titles(store.filteredSnippets()), (QStringList{"Today", "Off", "Sign-off"}));
    store.setSearchQuery(QStringLiteral("DATE}}")); // the raw template
    EXPECT_EQ(titles(store.filteredSnippets()), QStringList{"Today"});
    // Letter case is ignored: "OFF" finds "Off" and also "Sign-off", whose trigger ";ty" has no
    // match, so the title alone is enough.
    store.setSearchQuery(QStringLiteral("OFF"));
    EXPECT_EQ(titles(store.filteredSnippets()), (QStringList{"Off", "Sign-off"}));

    // An unknown id changes nothing and writes nothing.
    const QDateTime written = QFileInfo(file).lastModified();
    // With the file gone, its mere existence afterwards tells whether a call wrote, with no need
    // to compare times or contents.
    QFile::remove(file);
    store.update(makeSnippet("Ghost", ";g", "x"));
    EXPECT_FALSE(QFileInfo::exists(file));
    // Deleting an unknown id still writes the list.
    store.deleteSnippet(QUuid::createUuid());
    EXPECT_EQ(titles(h.onDisk().loadSnippets()), (QStringList{"Today", "Off", "Sign-off"}));
    (void)written;

    // A stale copy's other fields go back with the flipped flag.
    TextSnippet stale = snippets[1];
    stale.title = QStringLiteral("Stale");
    // The copy says the snippet is off, so toggling it stores the snippet as on, together with the
    // copy's changed title.
    store.toggleEnabled(stale);
    EXPECT_EQ(store.snippets()[1].title, QStringLiteral("Stale"));
    EXPECT_TRUE(store.snippets()[1].isEnabled);
    // The right-hand side is the fixture's own seed entry, which the store's edit does not touch,
    // so it still carries the time from before the toggle.
    EXPECT_GT(store.snippets()[1].updatedAt, snippets[1].updatedAt);

    store.add(makeSnippet("Added", ";a", "a"));
    EXPECT_EQ(h.onDisk().loadSnippets().last().title, QStringLiteral("Added"));
    store.resetToDefaults();
    // The reset replaces the list rather than adding to it: the three seeded snippets and "Added"
    // are gone from the file too.
    EXPECT_EQ(titles(h.onDisk().loadSnippets()), (QStringList{"Today's Date", "Current Time", "Polite Sign-off"}));
}

// At a person's pace, once nothing else holds the store's list (its last save written, the
// listener's index built), an edit changes the list where it stands instead of copying it,
// whatever it is handed (a snippet or an id of the list itself); the file and the listener
// follow it.
TEST_F(SnippetsTest, AnEditAtAPersonsPaceChangesTheListWhereItStands)
{
    snippets = {makeSnippet("Today", ";date", "{{date}}"), makeSnippet("Sign-off", ";ty", "Thanks"),
                makeSnippet("Off", ";off", "quiet", false)};
    SnippetsStore& store = started().store();
    // QList shares its data between copies, and a write copies the elements while anyone else
    // holds a reference. Flushing lets go of the one held for saving; the wait covers the
    // listener, which lets go in its own time. Without both, the address check below would depend
    // on timing.
    const auto heldByNobodyElse = [&] {
        h.coordinator->storage().flushSaves();
        return waitUntil([&] { return store.snippets().isDetached(); });
    };
    // The edits build on each other, so their order matters. Two snippets start enabled: switching
    // "Sign-off" off leaves 1, renaming the disabled "Off" keeps 1, deleting "Today" leaves 0, and
    // switching "Sign-off" on again gives 1. The indexes in each edit refer to the list as the
    // edit before left it.
    const struct {
        const char* edit;
        std::function<void()> make;
        QStringList titles;
        int enabled;
    } edits[] = {
        {"switched off", [&] { store.toggleEnabled(store.snippets()[1]); }, {"Today", "Sign-off", "Off"}, 1},
        {"updated", [&] {
             TextSnippet renamed = store.snippets()[2];
             renamed.title = QStringLiteral("Quiet");
             store.update(renamed);
         }, {"Today", "Sign-off", "Quiet"}, 1},
        {"deleted", [&] { store.deleteSnippet(store.snippets()[0].id); }, {"Sign-off", "Quiet"}, 0},
        {"switched on", [&] { store.toggleEnabled(store.snippets()[0]); }, {"Sign-off", "Quiet"}, 1},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.edit);
        ASSERT_TRUE(heldByNobodyElse());
        // The address of the first element stands for the list's storage. If the edit had copied
        // the list, the elements would live at another address afterwards. It is read through
        // constData because a non-const access could itself cause the copy.
        const TextSnippet* where = store.snippets().constData();
        e.make();
        EXPECT_EQ(store.snippets().constData(), where);
        EXPECT_EQ(titles(store.snippets()), e.titles);
        EXPECT_EQ(store.enabledCount(), e.enabled);
        // Read back after each edit, so a change that reached only the list in memory is caught at
        // the step that lost it.
        const QList<TextSnippet> saved = h.onDisk().loadSnippets();
        EXPECT_EQ(titles(saved), e.titles);
        EXPECT_EQ(std::count_if(saved.cbegin(), saved.cend(), [](const TextSnippet& s) { return s.isEnabled; }),
                  e.enabled);
    }
    // The listener took the last edit: "Sign-off" is on again.
    ASSERT_TRUE(heldByNobodyElse());
    // Typed only after the wait above, since a listener still building its index might not know
    // the trigger yet.
    h.keyboardTap->typeEach(QStringLiteral(" ;ty"));
    EXPECT_TRUE(runtime().isExpanding());
    EXPECT_TRUE(expansionDone());
}

// ---------------------------------------------------------------- picker

class PickerTest : public SnippetsTest {
protected:
    // Opens the picker through the same action a person uses. That action toggles, so this must be
    // called while the picker is closed; otherwise it closes it. Gives null when the panel holds
    // no picker, which is why callers assert on the result before using it.
    SnippetPickerView* open()
    {
        runtime().triggerPrimaryAction();
        settle();
        return qobject_cast<SnippetPickerView*>(runtime().pickerController().panel()->findChild<SnippetPickerView*>());
    }
};

TEST_F(PickerTest, OpensFreshTogglesAndListsEnabledMatches)
{
    snippets = {makeSnippet("Alpha", ";a", "one\ntwo"), makeSnippet("Beta", ";b", "{{date}}"),
                makeSnippet("Gamma", ";g", "g", false), makeSnippet("Delta", ";d", "d")};
    SnippetsModuleRuntime& rt = started();
    // A query left in the store must not carry over: the picker is expected to open with an empty
    // field and the full list of enabled snippets.
    rt.store().setSearchQuery(QStringLiteral("left over"));
    SnippetPickerView* picker = open();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(rt.pickerController().isVisible());
    EXPECT_EQ(rt.pickerController().frame().size(), QSizeF(540, 400));
    EXPECT_EQ(picker->searchField()->text(), QString());
    EXPECT_EQ(titles(picker->rows()), (QStringList{"Alpha", "Beta", "Delta"}));
    EXPECT_EQ(picker->highlightedRow(), 0);
    // The picker has one line per preview, so the line break in "one\ntwo" becomes a space. The
    // settings page marks the break with a sign instead.
    EXPECT_EQ(picker->rowPreview(0), QStringLiteral("one two"));
    EXPECT_EQ(picker->rowPreview(1), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

    // "GAMMA" matches only the snippet that is switched off. The list is therefore empty, and
    // inserting has to report false instead of acting on a row that is not there.
    QTest::keyClicks(picker->searchField(), QStringLiteral("GAMMA"));
    EXPECT_TRUE(picker->rows().isEmpty());
    EXPECT_TRUE(picker->showsEmptyState());
    EXPECT_FALSE(picker->insertHighlighted());

    // The action that opened the picker closes it when it is already showing.
    rt.triggerPrimaryAction();
    settle();
    EXPECT_FALSE(rt.pickerController().isVisible());
}

TEST_F(PickerTest, ArrowsWrapAndTheHighlightIsClampedNotReset)
{
    snippets = {makeSnippet("one", ";1", "1"), makeSnippet("two", ";2", "2"), makeSnippet("three x", ";3", "3"),
                makeSnippet("four x", ";4", "4"), makeSnippet("five", ";5", "5")};
    SnippetsModuleRuntime& rt = started();
    SnippetPickerView* picker = open();
    ASSERT_NE(picker, nullptr);
    // There are five rows, numbered 0 to 4. Up from row 0 wraps to 4, Down from there wraps to 0,
    // and three more Downs reach 3.
    QTest::keyClick(picker->searchField(), Qt::Key_Up);
    EXPECT_EQ(picker->highlightedRow(), 4);
    QTest::keyClick(picker->searchField(), Qt::Key_Down);
    EXPECT_EQ(picker->highlightedRow(), 0);
    QTest::keyClick(picker->searchField(), Qt::Key_Down);
    QTest::keyClick(picker->searchField(), Qt::Key_Down);
    QTest::keyClick(picker->searchField(), Qt::Key_Down);
    EXPECT_EQ(picker->highlightedRow(), 3);
    // Narrowed to two rows: the fourth becomes the second, and Return inserts it.
    QTest::keyClicks(picker->searchField(), QStringLiteral(" x"));
    ASSERT_EQ(picker->rows().size(), 2);
    // The highlight is kept as a row number: 3 no longer exists among two rows, so it is clamped
    // to the last one, 1. A reset would give 0 and insert "3" instead of "4".
    EXPECT_EQ(picker->highlightedRow(), 1);
    QTest::keyClick(picker->searchField(), Qt::Key_Return);
    EXPECT_FALSE(rt.pickerController().isVisible());
    ASSERT_TRUE(expansionDone());
    // The first clipboard write is the one that carries the expansion, so later writes do not
    // matter here.
    EXPECT_EQ(h.clipboard->writes().at(0).text(), QStringLiteral("4"));
}

// Opening the picker reads no snippets file unchanged since it was read: at the file's
// limit the read alone takes longer than an opening may.
TEST_F(PickerTest, OpeningReadsNoSnippetsFileUnchangedSinceItWasRead)
{
    snippets = {makeSnippet("Alpha", ";a", "a")};
    // The harness's own preparation is copied into the lambda before the member is replaced, and
    // runs first. Without the copy the new function would call itself, and the step after it needs
    // the snippets file to be in place.
    h.prepare = [prepare = h.prepare](test::CoordinatorHarness& harness) {
        prepare(harness);
        EXPECT_TRUE(test::lastWrittenAnHourAgo(harness.seed.filePath(PortableStorage::snippetsFilename)));
    };
    started();
    // Created after the start, so the read that filled the store is not counted, only reads caused
    // by opening the picker.
    test::FileReads reads(h.seed.filePath(PortableStorage::snippetsFilename));
    SnippetPickerView* picker = open();
    ASSERT_NE(picker, nullptr);
    // The count is final only once no refresh is running; checked earlier, a read still to come
    // would be missed.
    ASSERT_TRUE(waitUntil([&] { return !runtime().store().isRefreshing(); }));
    EXPECT_EQ(reads.taken(), 0);
    EXPECT_EQ(titles(picker->rows()), QStringList{"Alpha"});
}

// As many snippets as a full file holds: the picker makes the rows on screen, not one per
// snippet, when it opens and at every key, and every snippet is still reached.
TEST_F(PickerTest, ManySnippetsMakeOnlyTheRowsOnScreen)
{
    // Numbers ending in 9 are switched off, one in ten, so 2,700 of the 3,000 snippets can appear
    // in the picker.
    constexpr int count = 3000;
    for (int i = 0; i < count; ++i) {
        snippets << makeSnippet(QStringLiteral("Reply %1").arg(i), QStringLiteral(";r%1").arg(i),
                                QStringLiteral("Thanks for order %1").arg(i), i % 10 != 9);
    }
    started();
    SnippetPickerView* picker = open();
    ASSERT_NE(picker, nullptr);
    // Rendering makes the view lay itself out and paint, so rows it creates only when shown exist
    // before the widgets are counted.
    picker->grab();
    const auto widgets = [&] { return picker->findChildren<QWidget*>().size(); };
    const qsizetype opened = widgets();
    EXPECT_LT(opened, 60) << "widgets for " << count << " snippets";
    EXPECT_EQ(picker->rows().size(), count - count / 10);

    QTest::keyClicks(picker->searchField(), QStringLiteral("order 1"));
    picker->grab();
    // "order 1" matches 1, 10 to 19, 100 to 199 and 1000 to 1999, which is 1,111 snippets. Of
    // these, 1 + 10 + 100 end in 9 and are switched off, leaving 1,000.
    EXPECT_EQ(picker->rows().size(), 1 + 10 + 100 + 1000 - 1 - 10 - 100); // the enabled ones of 1, 1x, 1xx, 1xxx
    EXPECT_LE(widgets(), opened) << "a key makes no row for a snippet off screen";
    // Up from the first row wraps to row 999, the last match, far outside the rows on screen. That
    // is "Reply 1998", as 1999 is switched off.
    QTest::keyClick(picker->searchField(), Qt::Key_Up);
    EXPECT_EQ(picker->highlightedRow(), static_cast<int>(picker->rows().size()) - 1);
    // Copied before Return, because inserting closes the picker and its rows should not be relied
    // on after that.
    const TextSnippet last = picker->rows().last();
    QTest::keyClick(picker->searchField(), Qt::Key_Return);
    ASSERT_TRUE(expansionDone());
    EXPECT_EQ(h.clipboard->writes().at(0).text(), last.expansion);
}

// A row is clicked where it shows, after the list scrolled to it.
TEST_F(PickerTest, ARowScrolledToIsInsertedByAClick)
{
    for (int i = 0; i < 200; ++i) {
        snippets << makeSnippet(QStringLiteral("Row %1").arg(i), QStringLiteral(";%1").arg(i),
                                QStringLiteral("text %1").arg(i));
    }
    SnippetsModuleRuntime& rt = started();
    SnippetPickerView* picker = open();
    ASSERT_NE(picker, nullptr);
    QAbstractItemView* list = picker->list();
    // All 200 snippets are enabled, so row 199 of the model is "Row 199", and the end of the
    // scroll range brings it into view.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    const QModelIndex lastRow = list->model()->index(199, 0);
    const QRect shown = list->visualRect(lastRow);
    ASSERT_TRUE(list->viewport()->rect().contains(shown)) << "scrolled into view";
    EXPECT_EQ(list->indexAt(shown.center()), lastRow);
    // visualRect answers in the viewport's coordinates, and an item view takes its mouse events
    // there, so the click goes to the viewport and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, shown.center());
    EXPECT_FALSE(rt.pickerController().isVisible());
    ASSERT_TRUE(expansionDone());
    EXPECT_EQ(h.clipboard->writes().at(0).text(), QStringLiteral("text 199"));
}

// The picker opens with the list in memory; a file changed since is read beside the UI
// thread and its snippets follow, but never over a change the store made meanwhile.
TEST_F(PickerTest, AFileChangedSinceIsReadAfterTheOpeningWithoutUndoingANewerChange)
{
    snippets = {makeSnippet("Alpha", ";a", "a")};
    SnippetsModuleRuntime& rt = started();
    // Writes the file past the running store, as another program would. The result tests false
    // when the save went through.
    ASSERT_FALSE(h.seed.saveSnippets({makeSnippet("Beta", ";b", "b"), makeSnippet("Gamma", ";g", "g")}));
    SnippetPickerView* picker = open();
    ASSERT_NE(picker, nullptr);
    // The picker may still show "Alpha" at first; the new titles come only when the read made
    // beside the UI thread has answered.
    EXPECT_TRUE(waitUntil([&] {
        return titles(picker->rows()) == QStringList({"Beta", "Gamma"});
    })) << titles(picker->rows()).join(u',').toStdString();
    // Closes the picker, so that the same action further down opens it anew and sets off another
    // read.
    rt.triggerPrimaryAction();
    settle();

    // Written again behind the store's back, then changed by the store before the read answers.
    ASSERT_FALSE(h.seed.saveSnippets({makeSnippet("Delta", ";d", "d")}));
    rt.triggerPrimaryAction();
    // No events are run between the opening and this change. Settling in between could let the
    // read answer first, and the case of a store change overtaking a pending read would not be
    // tested.
    ASSERT_TRUE(rt.store().add(makeSnippet("Added", ";n", "n")));
    ASSERT_TRUE(waitUntil([&] { return !rt.store().isRefreshing(); }));
    settle();
    // "Delta" is missing on purpose: the read that found it began before "Added" was stored, so
    // its answer is dropped. The store's save has also replaced the file that held it.
    EXPECT_EQ(titles(rt.store().snippets()), (QStringList{"Beta", "Gamma", "Added"}));
    EXPECT_EQ(titles(h.onDisk().loadSnippets()), titles(rt.store().snippets())) << "what the store saved stays";
}

// ---------------------------------------------------------------- settings page

class SnippetsSettingsPageTest : public SnippetsTest {
protected:
    // Shows the page and settles it, so work it puts off until it is shown is done before the
    // first check. The caller owns the page, and as a local of the test it is destroyed before the
    // fixture and its runtime.
    std::unique_ptr<SnippetsSettingsView> page()
    {
        auto view = std::make_unique<SnippetsSettingsView>(runtime());
        view->show();
        settle();
        return view;
    }
};

TEST_F(SnippetsSettingsPageTest, TheBannerFollowsThePermissionAndTheListener)
{
    // Set before the start, so the runtime begins without the permission and has no active
    // listener to hide the banner.
    accessibility = false;
    SnippetsModuleRuntime& rt = started();
    auto view = page();
    EXPECT_TRUE(view->showsBanner());
    h.probe->setAccessibility(PermissionStatus{true, {}});
    // The probe only holds the new answer; refreshing has the permission manager take it up. The
    // banner must then go without the page being shown again.
    h.coordinator->permissionManager().refreshStatus();
    EXPECT_FALSE(view->showsBanner());
    // Shown again, the page asks the runtime to listen now that it may.
    view->hide();
    view->show();
    settle();
    EXPECT_TRUE(rt.isListenerActive());

    // Allowed, but the X server refuses to let us listen: the banner says that instead.
    rt.stop();
    // Set between stop and start, since starting is when the runtime tries to listen and meets the
    // refusal.
    h.keyboardTap->setRefused(true);
    rt.start();
    EXPECT_TRUE(view->showsBanner());
    // RECORD is the X extension that lets a client observe input, so naming it separates this
    // banner from the one about the missing permission.
    EXPECT_TRUE(view->bannerDescription().contains(QStringLiteral("RECORD")));
}

TEST_F(SnippetsSettingsPageTest, RowsPreviewSwitchDeleteAndRestore)
{
    snippets = {makeSnippet("Multi", ";m", "a\nb"), makeSnippet("Clip", ";c", "[{{clipboard}}]")};
    h.prepare = [prepare = h.prepare](test::CoordinatorHarness& harness) {
        prepare(harness);
        harness.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("pasted")));
    };
    SnippetsModuleRuntime& rt = started();
    auto view = page();
    ASSERT_EQ(view->rowCount(), 2);
    EXPECT_EQ(view->rowPreview(0), QStringLiteral("a \u23CE b"));
    // Waits, because the clipboard's text may reach the preview only after the row is built.
    ASSERT_TRUE(waitUntil([&] { return view->rowPreview(1) == QStringLiteral("[pasted]"); }));

    view->rowSwitch(0)->click();
    settle();
    EXPECT_FALSE(rt.store().snippets()[0].isEnabled);
    // Unlike the picker, the page keeps a row for a snippet that is switched off; otherwise it
    // could not be switched on again here.
    EXPECT_EQ(view->rowCount(), 2);
    // The old rows stay until the rebuild: each acts on the snippet it shows.
    QuietSwitch* clip = view->rowSwitch(1);
    // No settling between these clicks, so the old rows are still in place. After the delete,
    // "Clip" is at index 0 of the store while its switch is still in row 1; a row acting by its
    // position would miss it.
    view->rowDeleteButton(0)->click();
    clip->click();
    EXPECT_EQ(titles(rt.store().snippets()), QStringList{"Clip"});
    EXPECT_FALSE(rt.store().snippets()[0].isEnabled);
    // Still row 1 for the same reason, although the store now holds a single snippet.
    view->rowDeleteButton(1)->click();
    settle();
    EXPECT_TRUE(view->showsEmptyState());
    view->restoreDefaultsButton()->click();
    settle();
    EXPECT_EQ(view->rowCount(), 3);
}

// As many snippets as a full file holds, on their page in the settings window: the page
// makes the rows in view, not one per snippet, and a row far down acts on its own snippet.
TEST_F(SnippetsSettingsPageTest, ManySnippetsMakeOnlyTheRowsInView)
{
    constexpr int count = 3000;
    for (int i = 0; i < count; ++i) {
        snippets << makeSnippet(QStringLiteral("Reply %1").arg(i), QStringLiteral(";r%1").arg(i),
                                QStringLiteral("Thanks for order %1").arg(i));
    }
    SnippetsModuleRuntime& rt = started();
    test::LongSettingsList window(*h.coordinator, ModuleID::snippets);
    window.expectOnlyTheRowsInView(count, [](int i) { return QStringLiteral("Reply %1").arg(i); });

    auto* view = window.view<SnippetsSettingsView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->rowPreview(2500), QStringLiteral("Thanks for order 2500"));
    // Space on the switch, as from the keyboard: the focus stays on it once the rows are bound again.
    QAbstractButton* toggle = view->rowSwitch(2500);
    toggle->setFocus(Qt::TabFocusReason);
    QTest::keyClick(toggle, Qt::Key_Space);
    window.settle();
    // The switch is asked for again and not compared with the earlier pointer, because rows are
    // bound anew after a change and another widget may now serve row 2500.
    EXPECT_EQ(window.focused(), view->rowSwitch(2500));
    EXPECT_FALSE(rt.store().snippets()[2500].isEnabled);
    EXPECT_FALSE(view->rowSwitch(2500)->isChecked());
    EXPECT_TRUE(view->rowSwitch(2499)->isChecked()) << "a row bound to another snippet shows its own state";
    // Deletes "Reply 2999", so "Reply 2998" becomes the last one. Rows before it keep their index,
    // which is why row 1234 below is still "Reply 1234".
    view->rowDeleteButton(count - 1)->click();
    window.settle();
    ASSERT_EQ(rt.store().snippets().size(), count - 1);
    EXPECT_EQ(rt.store().snippets().last().title, QStringLiteral("Reply 2998"));
    view->rowEditButton(1234)->click();
    ASSERT_NE(view->editor(), nullptr);
    EXPECT_EQ(view->editor()->titleField()->text(), QStringLiteral("Reply 1234"));
}

// More snippets than 524,287 pixels hold, the most Qt's layouts give a widget they align:
// the settings window still shows the last of them.
TEST_F(SnippetsSettingsPageTest, AListTallerThanALayoutGivesIsShownToItsEnd)
{
    // Twelve thousand rows pass the limit only if a row averages at least about 43.7 pixels
    // (524,287 / 12,000). The height check below guards this: should rows become flatter, the
    // count has to grow or the test no longer covers the case.
    constexpr int count = 12'000;
    for (int i = 0; i < count; ++i)
        snippets << makeSnippet(QStringLiteral("Reply %1").arg(i), QStringLiteral(";r%1").arg(i), QStringLiteral("x"));
    started();
    test::LongSettingsList window(*h.coordinator, ModuleID::snippets);
    ASSERT_NE(window.list(), nullptr);
    EXPECT_GT(window.list()->heightForWidth(window.list()->width()), 524'287);
    window.expectOnlyTheRowsInView(count, [](int i) { return QStringLiteral("Reply %1").arg(i); });
}

// "{{clipboard}}" previews show what the clipboard holds now, and follow it while shown:
// the page's rows, the editor's preview and the palette's rows.
TEST_F(SnippetsSettingsPageTest, ClipboardPreviewsShowTheClipboardOfNowAndFollowIt)
{
    accessibility = false; // an insertion leaves its text on the clipboard
    snippets = {makeSnippet("Clip", ";c", "[{{clipboard}}]")};
    h.prepare = [prepare = h.prepare](test::CoordinatorHarness& harness) {
        prepare(harness);
        harness.clipboard->setContents(ClipboardContents::ofText(QStringLiteral("Bob")));
    };
    SnippetsModuleRuntime& rt = started();
    const auto copy = [&](const char* text) {
        h.clipboard->setContents(ClipboardContents::ofText(QString::fromUtf8(text)));
    };
    // Item 0 is not one of the snippets, so the only snippet is item 1. A missing item or subtitle
    // gives an empty string, which lets the waits below simply keep asking.
    const auto paletteRow = [&] { return rt.commandPaletteItems({}).value(1).subtitle.value_or(QString()); };

    // The palette, on a fresh start, while it shows.
    h.coordinator->setShowingCommandPalette(true);
    // This answer is dropped: the clipboard's text may not be known at the first request, and the
    // wait that follows asks until it is.
    paletteRow();
    EXPECT_TRUE(waitUntil([&] { return paletteRow() == QStringLiteral("[Bob]"); })) << paletteRow().toStdString();
    copy("Ann");
    EXPECT_TRUE(waitUntil([&] { return paletteRow() == QStringLiteral("[Ann]"); })) << paletteRow().toStdString();
    h.coordinator->setShowingCommandPalette(false);

    auto view = page();
    EXPECT_TRUE(waitUntil([&] { return view->rowPreview(0) == QStringLiteral("[Ann]"); }));
    // The insertion expands "[{{clipboard}}]" with "Ann" and leaves "[Ann]" on the clipboard. The
    // preview then puts that text into the same template, which gives "[[Ann]]".
    rt.insertSnippetManually(rt.store().snippets()[0]);
    EXPECT_TRUE(waitUntil([&] { return view->rowPreview(0) == QStringLiteral("[[Ann]]"); }))
        << "what the insertion left there: " << view->rowPreview(0).toStdString();
    copy("Cy");
    EXPECT_TRUE(waitUntil([&] { return view->rowPreview(0) == QStringLiteral("[Cy]"); }));

    view->rowEditButton(0)->click();
    SnippetEditorSheet* sheet = view->editor();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->previewText().contains(QStringLiteral("[Cy]")));
    copy("Di");
    EXPECT_TRUE(waitUntil([&] { return sheet->previewText().contains(QStringLiteral("[Di]")); }));
}

// The longest text that `root` or a widget inside it holds to show or to say (a label's, a
// button's, a field's, a tooltip, an accessible name), or that one of its lists' rows gives.
qsizetype longestTextHeld(const QWidget& root)
{
    qsizetype longest = 0;
    const auto hold = [&longest](const QString& text) { longest = std::max(longest, text.size()); };
    // findChildren gives only descendants, so the root is added by hand; its own tooltip or
    // accessible name would be overlooked otherwise.
    QList<const QWidget*> widgets{&root};
    for (const QWidget* widget : root.findChildren<QWidget*>())
        widgets << widget;
    for (const QWidget* widget : std::as_const(widgets)) {
        hold(widget->toolTip());
        hold(widget->accessibleName());
        hold(widget->accessibleDescription());
        // The casts are independent checks, not a chain, so a widget is measured by each kind it
        // belongs to.
        if (const auto* label = qobject_cast<const QuietLabel*>(widget))
            hold(label->text());
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            hold(label->text());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            hold(button->text());
        if (const auto* field = qobject_cast<const QLineEdit*>(widget))
            hold(field->text());
        // Asks the document for its length instead of copying the text out. The count includes
        // paragraph ends, so it is 1 even for an empty editor.
        if (const auto* editor = qobject_cast<const QPlainTextEdit*>(widget))
            longest = std::max<qsizetype>(longest, editor->document()->characterCount());
        // Rows of an item view are not widgets, so the model is asked directly. Going through all
        // rows also covers those scrolled out of view.
        if (const auto* list = qobject_cast<const QAbstractItemView*>(widget); list && list->model()) {
            const QAbstractItemModel& model = *list->model();
            for (int row = 0; row < model.rowCount(); ++row)
                for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::AccessibleTextRole)})
                    hold(model.data(model.index(row, 0), role).toString());
        }
    }
    return longest;
}

// Expansions as long as the editor takes, of control characters, on one line or on many:
// every view that previews them holds a glimpse of each and no more, so it opens at once
// (bench/long_text_bench times it).
TEST_F(SnippetsSettingsPageTest, LongExpansionsOpenAtOnceWithAShortPreview)
{
    constexpr qsizetype n = SnippetTexts::previewLength;
    const QChar more(0x2026);
    const QString controls(TextLimits::longText, QChar(0x0001));
    // Three shapes of a full-length text. "{{date}} " is 9 characters long, hence the subtraction,
    // and "a\n" takes two characters, hence half as many repeats.
    snippets = {makeSnippet("Controls", ";c", controls),
                makeSnippet("Line", ";l", QStringLiteral("{{date}} ") + QString(TextLimits::longText - 9, u'x')),
                makeSnippet("Lines", ";n", QStringLiteral("a\n").repeated(TextLimits::longText / 2))};
    SnippetsModuleRuntime& rt = started();
    const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString controlsShown = QString(n, QChar(0x0001)) + more;
    // The cut counts expanded text: the date takes 10 characters and the blank 1, so n - 11 of the
    // x's fit before the mark.
    const QString lineShown = date + u' ' + QString(n - date.size() - 1, u'x') + more;
    // A glimpse, the page's own words: far below an expansion's length.
    constexpr qsizetype heldAtMost = 1000;

    std::unique_ptr<SnippetsSettingsView> view = page();
    view->grab();
    EXPECT_LE(longestTextHeld(*view), heldAtMost);
    ASSERT_EQ(view->rowCount(), 3);
    EXPECT_EQ(view->rowPreview(0), controlsShown);
    EXPECT_EQ(view->rowPreview(1), lineShown);
    // The limit applies before line breaks are made visible. n characters of the text are n / 2
    // pairs of "a" and a break, and each pair is shown as four characters, so the row's text is
    // longer than n.
    EXPECT_EQ(view->rowPreview(2), QStringLiteral("a \u23CE ").repeated(n / 2) + more);

    rt.triggerPrimaryAction();
    settle();
    SnippetPickerView* picker = rt.pickerController().panel()->findChild<SnippetPickerView*>();
    ASSERT_NE(picker, nullptr);
    picker->grab();
    EXPECT_LE(longestTextHeld(*rt.pickerController().panel()), heldAtMost);
    // In the picker and the palette a break becomes one blank, so here the n / 2 pairs give
    // exactly n characters before the mark.
    const QStringList oneLine = {controlsShown, lineShown, QStringLiteral("a ").repeated(n / 2) + more};
    ASSERT_EQ(picker->rowCount(), 3);
    QStringList subtitles;
    // Skips the first palette item, which does not stand for a snippet.
    for (const CommandPaletteItem& item : rt.commandPaletteItems({}).mid(1)) {
        subtitles << item.subtitle.value_or(QString());
    }
    EXPECT_EQ(subtitles, oneLine) << "palette rows";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(picker->rowPreview(i), oneLine[i]) << i;
        const QRect row = picker->list()->visualRect(picker->list()->model()->index(i, 0));
        EXPECT_LE(row.width(), picker->width()) << i << ": elided within the panel";
    }
    // Closes the picker again before the page's editor is opened.
    rt.triggerPrimaryAction();
    settle();

    // The editor's preview lays out only its start, and says there is more.
    view->rowEditButton(0)->click();
    ASSERT_NE(view->editor(), nullptr);
    // The editor has a preview limit of its own, separate from the one used for rows.
    EXPECT_EQ(view->editor()->previewText(), QString(SnippetEditorSheet::previewLength, QChar(0x0001)) + more);
}

// What a row shows of an expansion: its start, cut on a whole character, "…" when more follows.
TEST(SnippetPreview, TheStartOfTheExpandedTextCutOnACharacter)
{
    constexpr qsizetype n = SnippetTexts::previewLength;
    const QChar more(0x2026);
    const QString grin = QStringLiteral("\U0001F600");
    std::optional<QString> clipboard;
    // The clock is fixed, so "{{date}}" always gives 2026-03-05 here. The clipboard is captured by
    // reference, so each case can set it before the text is expanded; an empty optional means
    // there is no clipboard text.
    SnippetMatcher matcher(
        8, QLocale::c(), [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 5), Qt::LocalTime); },
        [&clipboard] { return clipboard; });
    struct Case {
        const char* name;
        QString expansion;
        std::optional<QString> clipboard;
        QString shown;
    };
    // Lengths count UTF-16 units, and the emoji takes two. After n - 1 letters only its first half
    // would fit, so it is left out whole and the result is one unit short; after n - 2 letters it
    // fits exactly. In the token case four units are left, so the date shows as "2026". Combining
    // marks may be cut off from one another, but a surrogate pair is not split.
    const std::vector<Case> cases = {
        {"a short text as it is", QStringLiteral("Best,\nAda {{date}}"), {}, QStringLiteral("Best,\nAda 2026-03-05")},
        {"exactly the length", QString(n, u'x'), {}, QString(n, u'x')},
        {"one more is cut and marked", QString(n + 1, u'x'), {}, QString(n, u'x') + more},
        {"a surrogate pair across the cut stays out", QString(n - 1, u'x') + grin, {}, QString(n - 1, u'x') + more},
        {"one ending at the cut stays in", QString(n - 2, u'x') + grin + u'y', {}, QString(n - 2, u'x') + grin + more},
        {"a token across the cut is expanded",
         QString(n - 4, u'x') + QStringLiteral("{{date}}"),
         {},
         QString(n - 4, u'x') + QStringLiteral("2026") + more},
        {"a long clipboard text is cut as well", QStringLiteral("[{{clipboard}}]"), QString(1'000'000, u'c'),
         u'[' + QString(n - 1, u'c') + more},
        {"tokens that bring nothing take no room",
         QStringLiteral("{{clipboard}}").repeated(1'000) + u'z',
         {},
         QStringLiteral("z")},
        {"a letter under more marks than fit is cut among them",
         u'e' + QString(2 * n, QChar(0x0301)),
         {},
         u'e' + QString(n - 1, QChar(0x0301)) + more},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clipboard = c.clipboard;
        EXPECT_EQ(SnippetTexts::head(matcher, c.expansion), c.shown);
    }
}

TEST_F(SnippetsSettingsPageTest, TheEditorKeepsItsSizeAndEveryFieldWithinWhatTheStoreTakes)
{
    started();
    auto view = page();
    view->addButton()->click();
    SnippetEditorSheet* sheet = view->editor();
    ASSERT_NE(sheet, nullptr);
    settle();
    // The size with an empty form is the baseline against which each paste is measured.
    const QSize empty = sheet->size();
    EXPECT_EQ(empty.width(), 460);

    // Pasted into each field: more than it may hold.
    struct Case {
        const char* name;
        std::function<void()> paste;
        std::function<QString()> shown;
        qsizetype limit;
    };
    // Only builds the paste; it runs later in the loop, after the toasts are cleared. The
    // parameter is generic because the line fields and the expansion editor are different types.
    const auto pasteInto = [](auto* field, const QString& text) { return [field, text] { pasteOver(field, text); }; };
    const QString title = pastLimit(TextLimits::name, u't');
    const QString trigger = pastLimit(TextLimits::trigger, u';');
    const QString words = pastLimit(TextLimits::longText, u'w', true);
    const std::vector<Case> cases = {
        {"title", pasteInto(sheet->titleField(), title), [&] { return sheet->titleField()->text(); }, TextLimits::name},
        {"trigger", pasteInto(sheet->triggerField(), trigger), [&] { return sheet->triggerField()->text(); },
         TextLimits::trigger},
        {"expansion", pasteInto(sheet->expansionEditor(), words), [&] { return sheet->expansionEditor()->text(); },
         TextLimits::longText},
    };
    test::ToastsShown toasts(h.coordinator->toastManager());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears both the toast on show and the recorded messages, so a message caused by the
        // field before cannot satisfy this field's check.
        h.coordinator->toastManager().dismiss();
        toasts.clear();
        c.paste();
        settle();
        // Exactly the limit: the paste is cut and not refused, and the message has to name the
        // same limit.
        EXPECT_EQ(c.shown().size(), c.limit);
        EXPECT_TRUE(toasts.messages().contains(TextEntryLimit::cutMessage(c.limit, h.coordinator->localization())))
            << toasts.messages().join(u'\n').toStdString();
        EXPECT_EQ(sheet->width(), 460) << "the preview wraps, the sheet keeps its width";
        EXPECT_LE(sheet->height(), empty.height() + 4 * QFontMetrics(QuietAppearance::font(12)).lineSpacing())
            << "and grows by at most the preview's few lines";
    }
    sheet->saveButton()->click();
    settle();
    const QList<TextSnippet> stored = h.onDisk().loadSnippets();
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.last().title, title.first(TextLimits::name)) << "saved as shown";
    // Checks the stored length as well, since a second, stricter cut on saving would lose text the
    // sheet had shown.
    EXPECT_EQ(stored.last().expansion.size(), TextLimits::longText);
}

TEST_F(SnippetsSettingsPageTest, TheEditorAddsLastEditsInPlaceAndCancelKeepsTheSnippet)
{
    snippets = {makeSnippet("First", ";1", "one"), makeSnippet("Second", ";2", "two")};
    SnippetsModuleRuntime& rt = started();
    auto view = page();

    view->addButton()->click();
    SnippetEditorSheet* sheet = view->editor();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->heading(), QStringLiteral("New Snippet"));
    // A new draft starts with ";" as its trigger, which already counts as one. Only the title and
    // the expansion keep the save button disabled.
    EXPECT_EQ(sheet->triggerField()->text(), QStringLiteral(";"));
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    QTest::keyClicks(sheet->titleField(), QStringLiteral("  Third  "));
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    QTest::keyClicks(sheet->expansionEditor(), QStringLiteral(" "));
    EXPECT_TRUE(sheet->saveButton()->isEnabled()); // blanks count as an expansion
    // Return in a field never saves.
    QTest::keyClick(sheet->titleField(), Qt::Key_Return);
    EXPECT_EQ(rt.store().snippets().size(), 2);
    // The token goes in after the blank typed before, so the draft holds the raw " {{date}}" while
    // the preview shows it expanded.
    sheet->tokenButton(0)->click();
    EXPECT_EQ(sheet->draft().expansion, QStringLiteral(" {{date}}"));
    EXPECT_EQ(sheet->previewText(), u' ' + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    sheet->saveButton()->click();
    settle();
    // The sheet is gone only after settling, which carries out its deferred deletion.
    EXPECT_EQ(view->editor(), nullptr);
    ASSERT_EQ(rt.store().snippets().size(), 3);
    // Saving trims the title "  Third  " but keeps the leading blank of the expansion, where
    // blanks can be intended.
    EXPECT_EQ(rt.store().snippets().last().title, QStringLiteral("Third"));
    EXPECT_EQ(rt.store().snippets().last().trigger, QStringLiteral(";"));
    EXPECT_EQ(rt.store().snippets().last().expansion, QStringLiteral(" {{date}}"));

    view->rowEditButton(0)->click();
    // The earlier pointer refers to a sheet that has been destroyed, so the new one has to be
    // fetched before use.
    sheet = view->editor();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->heading(), QStringLiteral("Edit Snippet"));
    QTest::keyClicks(sheet->triggerField(), QStringLiteral("x "));
    sheet->cancelButton()->click();
    settle();
    EXPECT_EQ(rt.store().snippets()[0].trigger, QStringLiteral(";1"));

    view->rowEditButton(0)->click();
    sheet = view->editor();
    QTest::keyClicks(sheet->triggerField(), QStringLiteral("x "));
    sheet->saveButton()->click();
    settle();
    // ";1" with "x " typed after it is ";1 x" without the gap and with a trailing blank, which
    // saving trims to ";1x". The snippet stays at index 0, so it was edited and not added again.
    EXPECT_EQ(rt.store().snippets()[0].trigger, QStringLiteral(";1x"));
    EXPECT_EQ(rt.store().snippets()[0].title, QStringLiteral("First"));
}

// An owner that cannot store the snippet (its file has no room) leaves the sheet open
// with what was typed; the sheet is then still cancelled as any other.
TEST_F(SnippetsSettingsPageTest, ASheetItsOwnerCouldNotStoreStaysOpenAndCanBeCancelled)
{
    SnippetsModuleRuntime& rt = started();
    int offered = 0, cancelled = 0;
    // Built without the settings page, so the test itself plays the owner. Its first callback
    // answers whether the snippet was stored, and false stands for a refusal; the second is told
    // of a cancel.
    SnippetEditorSheet sheet(
        makeSnippet("Title", ";t", "text"), rt.matcher(), true,
        [&](const TextSnippet&) {
            ++offered;
            return false;
        },
        [&] { ++cancelled; }, h.coordinator->toastManager(), h.coordinator->localization());
    sheet.show();
    sheet.saveButton()->click();
    EXPECT_EQ(offered, 1);
    // The sheet closes only on a stored snippet. After a refusal it has to keep the draft, or the
    // typed text would be lost.
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.draft().expansion, QStringLiteral("text"));
    sheet.cancelButton()->click();
    EXPECT_EQ(cancelled, 1);
}

TEST(SnippetEditorRules, SaveNeedsATrimmedTitleAndTriggerAndAnyExpansion)
{
    // A title or trigger of blanks alone counts as empty, while an expansion counts as soon as it
    // has one character, even a line break. "; x" shows that a blank inside a trigger is allowed.
    struct Case {
        const char* title;
        const char* trigger;
        const char* expansion;
        bool saves;
    };
    const Case cases[] = {
        {"T", ";", "x", true}, {"  ", ";", "x", false}, {"T", " \n", "x", false},
        {"T", ";", "", false}, {"T", ";", "\n", true},  {"T", "; x", "x", true},
    };
    for (const Case& c : cases) {
        TextSnippet draft = makeSnippet(c.title, c.trigger, c.expansion);
        EXPECT_EQ(SnippetEditorSheet::canSave(draft), c.saves) << c.title << "|" << c.trigger;
    }
    // Only the ends of the title and the trigger are trimmed; the expansion is stored exactly as
    // typed, since its blanks and line breaks are part of what gets inserted.
    const TextSnippet saved = SnippetEditorSheet::saved(makeSnippet("  Sig  ", " ;s ", " text \n"));
    EXPECT_EQ(saved.title, QStringLiteral("Sig"));
    EXPECT_EQ(saved.trigger, QStringLiteral(";s"));
    EXPECT_EQ(saved.expansion, QStringLiteral(" text \n"));
}

} // namespace
} // namespace qm
