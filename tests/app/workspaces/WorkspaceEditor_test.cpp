/*
 * Tests the workspace editor sheet on its own and then the settings page that opens it. The first
 * fixture builds a sheet over a profile with callbacks that record a save or count a cancel, so a
 * test edits through the sheet's methods or widgets and reads draft() until the save hands the
 * profile over. The second fixture works on a live runtime, where saving, moving and deleting act
 * on the stored profiles. Rows catch up with an edit later than the data does, so tests settle the
 * list or wait for a condition before they look at rows again.
 */
#include "WorkspacesTestSupport.hpp"

#include "app/App/HotkeyManager.hpp"
#include "app/App/HotkeyRecorderView.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/TextEntryLimit.hpp"
#include "app/App/WindowTiler.hpp"
#include "app/Modules/Workspaces/WorkspaceEditorAppRow.hpp"
#include "app/Modules/Workspaces/WorkspaceEditorSheet.hpp"
#include "app/Modules/Workspaces/WorkspaceEditorTextRow.hpp"
#include "app/Modules/Workspaces/WorkspaceLauncher.hpp"
#include "app/Modules/Workspaces/WorkspaceLayoutGrid.hpp"
#include "app/Modules/Workspaces/WorkspacesSettingsView.hpp"
#include "app/UI/DesignSystem/KeyboardFocusRing.hpp"
#include "app/UI/DesignSystem/PlainSymbolButton.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietEmptyState.hpp"
#include "app/UI/DesignSystem/QuietPalette.hpp"
#include "app/UI/DesignSystem/RecycledRowColumn.hpp"
#include "app/ui/support/LongSettingsList.hpp"
#include "app/ui/support/ShortenedList.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/TextLimits.hpp"
#include "platform/fake/FakeFileDialogs.hpp"
#include "support/PastedPastLimit.hpp"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace qm;
using namespace qm::test;

namespace {

// The base fixture's make() has to run before edit(), because the sheet's services are taken from
// h.coordinator.
class WorkspaceEditorTest : public WorkspacesTest {
protected:
    // Each call replaces the sheet, so a reference from an earlier call is dead afterwards; saved
    // and cancelled carry over from one sheet to the next.
    WorkspaceEditorSheet& edit(const WorkspaceProfile& profile)
    {
        sheet = std::make_unique<WorkspaceEditorSheet>(
            profile,
            WorkspaceEditorSheet::Services{h.coordinator->hotkeyManager(), h.coordinator->fileDialogs(),
                                           h.coordinator->platform().launcher->applications(),
                                           *h.coordinator->platform().launcher, h.home.path("home"),
                                           h.coordinator->toastManager(), h.coordinator->localization(),
                                           h.coordinator->applicationNames()},
            [this](const WorkspaceProfile& p) {
                // Takes a copy, so the result can still be read after the sheet is gone.
                saved = p;
                return true;
            },
            [this] { ++cancelled; });
        return *sheet;
    }
    // The sheet on screen, laid out and its rows in view bound.
    WorkspaceEditorSheet& shown(WorkspaceEditorSheet& s)
    {
        s.show();
        LongSettingsList::settle();
        return s;
    }

    // As a member of the derived fixture it is destroyed before the base's h, whose coordinator
    // lends it its services.
    std::unique_ptr<WorkspaceEditorSheet> sheet;
    // Empty until a sheet saves, so tests assert it before they read through it.
    std::optional<WorkspaceProfile> saved;
    int cancelled = 0;
};

} // namespace

TEST(WorkspaceEditorTemplates, TwelveRangesOfASixByFourGridReadBackUnderTheirNames)
{
    const LocalizationManager english(AppLanguage::en);
    const auto& templates = WorkspaceEditorSheet::layoutTemplates();
    ASSERT_EQ(templates.size(), 12);
    EXPECT_EQ(english.string(templates[5].nameKey), QStringLiteral("Center 70%"));
    // The name says 70%, but the range is four of the six columns: it starts one column in, at
    // 1/6, and spans 4/6, about 67%.
    const auto centre = WorkspaceLayoutGrid::fromSelection("a", templates[5].selection, std::nullopt);
    EXPECT_DOUBLE_EQ(centre.x, 1.0 / 6);
    EXPECT_DOUBLE_EQ(centre.width, 2.0 / 3);
    for (const auto& t : templates) {
        SCOPED_TRACE(t.nameKey.toStdString());
        // The way back goes over a grid of 1000, on which sixths miss the whole cells (1/6 is
        // 166.67), so the name has to be found by nearness and not by equality.
        const auto stored = WorkspaceLayoutGrid::fromSelection("a", t.selection, std::nullopt);
        EXPECT_EQ(WorkspaceEditorSheet::layoutLabel(WorkspaceLayoutGrid::asTesselGridSelection(stored, 1000), english),
                  english.string(t.nameKey));
    }
    EXPECT_EQ(WorkspaceEditorSheet::layoutLabel(std::nullopt, english), QStringLiteral("Default Frame"));
    // Within 0.02 in all four fractions is a template; exactly 0.02 away is not.
    EXPECT_EQ(WorkspaceEditorSheet::layoutLabel(TesselGridSelection(19, 0, 481, 1000, 1000, 1000), english),
              QStringLiteral("Left Half"));
    // Left Half is 0 and 0.5 across. The 19 and 481 above are each 0.019 off and still match; 20
    // and 480 here are 0.02 off, which is already too far.
    EXPECT_EQ(WorkspaceEditorSheet::layoutLabel(TesselGridSelection(20, 0, 480, 1000, 1000, 1000), english),
              QStringLiteral("Custom Layout"));
}

TEST_F(WorkspaceEditorTest, EachApplicationKeepsOneLayoutUnderItsKey)
{
    make();
    installApp("org.example.Editor", "Editor");
    const QString path = h.home.dataHome() + "/applications/org.example.Editor.desktop";
    // The profile lists Editor by its entry's path while its layouts carry the id, and it has two
    // of them. The menu goes by the first, 0.3/0.1/0.3/0.3, which matches no template and so reads
    // Custom Layout; the full-screen one after it is not shown.
    WorkspaceProfile captured =
        makeProfile("Captured", {path, "com.example.gone"}, {}, {},
                    {makeLayout("org.example.Editor", 0.3, 0.1, 0.3, 0.3), makeLayout("org.example.Editor", 0, 0, 1, 1),
                     makeLayout("com.example.gone", 0, 0, 0.5, 1)});
    WorkspaceEditorSheet& s = shown(edit(captured));
    EXPECT_EQ(s.applicationKey(path), QStringLiteral("org.example.Editor")) << "an entry path keys by its id";
    EXPECT_EQ(s.layoutMenuTitles(), (QStringList{"Custom Layout", "Left Half"}));

    // Template 2 is Right Half. Three layouts less Editor's two plus the new one leave 2, with the
    // new one at the end.
    s.setLayout(WorkspaceEditorSheet::layoutTemplates()[2].selection, QStringLiteral("org.example.Editor"));
    ASSERT_EQ(s.draft().windowLayouts.size(), 2) << "every earlier layout of that key goes";
    EXPECT_EQ(s.draft().windowLayouts.last().appBundleID, QStringLiteral("org.example.Editor"));
    EXPECT_EQ(s.draft().windowLayouts.last().x, 0.5);
    EXPECT_FALSE(s.draft().windowLayouts.last().displayID);
    // The draft has changed already, but the rows need a settle before their menu titles can be
    // compared.
    LongSettingsList::settle();
    EXPECT_EQ(s.layoutMenuTitles(), (QStringList{"Right Half", "Left Half"}));

    // No selection takes the layout out instead of storing a default one, which is why no layout
    // is left once the other app is removed below.
    s.setLayout(std::nullopt, QStringLiteral("com.example.gone"));
    LongSettingsList::settle();
    EXPECT_EQ(s.layoutMenuTitles(), (QStringList{"Right Half", "Default Frame"}));
    s.removeApp(path);
    EXPECT_EQ(s.draft().apps, QStringList{"com.example.gone"});
    EXPECT_TRUE(s.draft().windowLayouts.isEmpty()) << "the removed app's layouts go, under its id and its path";
}

TEST_F(WorkspaceEditorTest, AddressesFilesAndAppsAreAddedOnceEach)
{
    make();
    installApp("org.example.Editor", "Editor");
    WorkspaceEditorSheet& s = edit(makeProfile("P"));
    s.urlField()->setText(QStringLiteral("  example.com/a  "));
    s.appendURL();
    EXPECT_EQ(s.draft().urls, QStringList{"example.com/a"}) << "trimmed, no scheme added";
    s.urlField()->setText(QStringLiteral("example.com/a"));
    // The address is compared after trimming, so this equals the entry made from the padded text
    // and the list stays at one.
    s.appendURL();
    EXPECT_EQ(s.draft().urls.size(), 1);
    EXPECT_EQ(s.urlField()->text(), QString()) << "emptied also when already listed";
    s.urlField()->setText(QStringLiteral("   "));
    s.appendURL();
    EXPECT_EQ(s.urlField()->text(), QStringLiteral("   ")) << "blanks stay in the field";

    auto& dialogs = *h.dialogs;
    // The fake dialogs hand out queued answers, so each one has to be pushed before the pick that
    // uses it. The repeated a.txt must be stored once.
    dialogs.openManyAnswers.push_back(QStringList{"/tmp/a.txt", "/tmp/b.txt", "/tmp/a.txt"});
    s.pickFiles();
    dialogs.openAnswers.push_back(QStringLiteral("/tmp"));
    s.pickFolder();
    // The folder joins the same list as the files, in the order of picking.
    EXPECT_EQ(s.draft().files, (QStringList{"/tmp/a.txt", "/tmp/b.txt", "/tmp"}));
    dialogs.applicationAnswers.push_back(QStringList{"org.example.Editor", "org.example.Editor"});
    s.pickApplications();
    // The third offer of one id: two came from the chooser's answer, this one goes straight to the
    // draft.
    s.addApp(QStringLiteral("org.example.Editor"));
    EXPECT_EQ(s.draft().apps, QStringList{"org.example.Editor"});
    // addApp opens no chooser, so the single request is the one from pickApplications.
    ASSERT_EQ(dialogs.applicationRequests.size(), 1);
    EXPECT_TRUE(dialogs.applicationRequests[0].allowsMultipleSelection);
}

// An application is named as its desktop entry names it in the UI language: in the chooser
// (and in that name's order), in its row and the launch's report, and among the running ones.
TEST_F(WorkspaceEditorTest, ApplicationsAreNamedInTheUILanguage)
{
    make();
    const auto install = [&](const QString& id, const QString& name, const QString& german) {
        // Each entry has a plain name and a German one, so a name taken from the wrong key shows
        // up in the comparisons.
        file(QStringLiteral("xdg_data_home/applications/") + id + QStringLiteral(".desktop"),
             QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nName[de]=%2\nExec=true\n")
                 .arg(name, german)
                 .toUtf8());
    };
    install(QStringLiteral("org.example.Files"), QStringLiteral("Files"), QStringLiteral("Dateien"));
    install(QStringLiteral("org.example.Clock"), QStringLiteral("Clock"), QStringLiteral("Armbanduhr"));
    // The entries were written after make(), so the index has to be read again before the chooser
    // can offer them.
    h.coordinator->platform().launcher->applications().refresh();
    h.coordinator->localization().setLanguage(AppLanguage::de, false);
    // A window whose class is the entry's id puts Files among the running applications.
    addWindow(10, 200, QStringLiteral("org.example.Files"));

    WorkspaceEditorSheet& s = edit(makeProfile("P"));
    s.pickApplications();
    ASSERT_EQ(h.dialogs->applicationRequests.size(), 1);
    QStringList offered;
    // Only the two entries installed here are compared, so other entries in the index cannot upset
    // the result.
    for (const DesktopEntry& entry : h.dialogs->applicationRequests[0].applications)
        if (entry.id.startsWith(u"org.example."))
            offered << entry.name;
    // Files was installed first, yet its German name sorts second: Armbanduhr comes before
    // Dateien.
    EXPECT_EQ(offered, (QStringList{"Armbanduhr", "Dateien"}));

    const ResolvedAppInfo row = WorkspaceLauncher::resolveApp(
        QStringLiteral("org.example.Files"), h.coordinator->platform().launcher->applications(),
        h.coordinator->applicationNames(), h.coordinator->localization().locale(), h.home.path("home"));
    EXPECT_EQ(row.displayName, QStringLiteral("Dateien"));

    QStringList running;
    for (const auto& app : s.runningRegularApps())
        running << app.name;
    EXPECT_EQ(running, QStringList{"Dateien"});
}

TEST_F(WorkspaceEditorTest, TheRunningAppsMenuOffersWhatCanStartAgainByNameCaseSensitivelyWithoutThisProgram)
{
    make();
    for (const char* id : {"calc", "Zed", "Alpha", "Quillmoor"})
        installApp(id, id);
    addWindow(10, 200, "calc");
    addWindow(11, 300, "Zed");
    addWindow(12, 301, "Alpha");
    addWindow(13, 302, "QmNoEntry"); // a window class alone names nothing to start
    // XLogo has no desktop entry installed here, so the path of its executable is offered as what
    // to start.
    running.append(RunningApplication{"XLogo", "XLogo", 303, "/usr/bin/xlogo"});
    // An entry for Quillmoor was installed above, so it is not a missing entry that keeps it out
    // of the list; this one carries the test's own process id.
    running.append(RunningApplication{"Quillmoor", "Quillmoor", QCoreApplication::applicationPid()});
    h.launcher->setRunning(running);
    QStringList names;
    QStringList entries;
    for (const auto& app : edit(makeProfile("P")).runningRegularApps()) {
        names << app.name;
        entries << app.entry;
    }
    // Capitals sort before small letters, so calc comes last. An order that ignored case would put
    // it second, after Alpha.
    EXPECT_EQ(names, (QStringList{"Alpha", "XLogo", "Zed", "calc"}));
    EXPECT_EQ(entries, (QStringList{"Alpha", "/usr/bin/xlogo", "Zed", "calc"}));
}

TEST_F(WorkspaceEditorTest, AddRunningAppIsDrawnAsAMenuThatWorksNotAsGreyText)
{
    make();
    WorkspaceEditorSheet& s = edit(makeProfile("P"));
    s.show();
    // The label's pixels are read below, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s));
    // This local hides the fixture's list of running applications for the rest of the test.
    QuietButton* running = nullptr;
    for (QuietButton* button : s.findChildren<QuietButton*>())
        if (button->text() == "Add Running App")
            running = button;
    ASSERT_TRUE(running);
    ASSERT_TRUE(running->isEnabled());
    // Its label in the accent colour, as menus and links are, not in the grey that reads
    // as a button that cannot be used.
    const QColor accent = QuietPalette::accent(running->palette());
    const QImage drawn = running->grab().toImage();
    int accentPixels = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            // A pixel counts when its three channel differences add up to less than 60, so letter
            // edges blended slightly with the background still count: differences of 10, 20 and 29
            // make 59 and pass, one more and the pixel is left out.
            accentPixels += std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green())
                    + std::abs(c.blue() - accent.blue())
                < 60;
        }
    // A floor above a handful of stray matches, yet low enough not to depend on the exact font.
    EXPECT_GT(accentPixels, 20);
    EXPECT_EQ(running->symbolName(), "chevron.down") << "it opens a menu";
}

TEST_F(WorkspaceEditorTest, AProgramStartedWithArgumentsIsAddedWithItsCommandWhichGoesWithIt)
{
    make();
    // Started again by its path alone, this would be a bare interpreter without its script, so
    // arguments and working directory have to travel with the choice.
    running.append(RunningApplication{"Tool", "Tool", 303, "/usr/bin/python3.11", {"tool.py", "-v"}, "/home/ada"});
    h.launcher->setRunning(running);
    WorkspaceEditorSheet& s = edit(makeProfile("P"));
    const auto offered = s.runningRegularApps();
    ASSERT_EQ(offered.size(), 1);
    // The joined command line serves as the app's key, next to the program, arguments and
    // directory kept apart for starting it. The draft's apps, commands and layouts all refer to
    // that one string.
    const WorkspaceAppCommand tool{"/usr/bin/python3.11 tool.py -v",
                                   {"/usr/bin/python3.11", {"tool.py", "-v"}, "/home/ada"}};
    EXPECT_EQ(offered[0], (WorkspaceEditorSheet::RunningAppChoice{tool.app, "Tool", tool}));
    s.addRunningApp(offered[0]);
    // Adding the same choice again must change neither the apps nor the commands.
    s.addRunningApp(offered[0]);
    EXPECT_EQ(s.draft().apps, QStringList{tool.app});
    EXPECT_EQ(s.draft().appCommands, QList<WorkspaceAppCommand>{tool});
    // No entry id exists for a command, so applicationKey gives back the command line itself and
    // the layout is stored under it.
    s.setLayout(WorkspaceEditorSheet::layoutTemplates()[1].selection, s.applicationKey(tool.app));
    EXPECT_EQ(s.draft().windowLayouts.first().appBundleID, tool.app);
    // One call has to clear all three lists, since a command or layout left behind would belong to
    // no app.
    s.removeApp(tool.app);
    EXPECT_TRUE(s.draft().apps.isEmpty());
    EXPECT_TRUE(s.draft().appCommands.isEmpty());
    EXPECT_TRUE(s.draft().windowLayouts.isEmpty());
}

TEST_F(WorkspaceEditorTest, SaveTrimsTheNameAndStoresAClearedShortcutAsNone)
{
    make();
    WorkspaceEditorSheet& s = edit(makeProfile("Old", {}, {}, {}, {}, QStringLiteral("⌃⌥W")));
    // Only blanks, so trimming leaves nothing and the save falls back to the name Workspace.
    s.nameField()->setText(QStringLiteral("   "));
    s.recorder()->clear();
    s.saveButton()->click();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, QStringLiteral("Workspace"));
    // The cleared shortcut is stored as no value, not as an empty text.
    EXPECT_FALSE(saved->hotkey);
    // A save must not run the cancel callback as well.
    EXPECT_EQ(cancelled, 0);

    // edit() destroys the first sheet here, so s must not be used from this point on.
    WorkspaceEditorSheet& again = edit(makeProfile("Old"));
    again.nameField()->setText(QStringLiteral("  Deep Work  "));
    again.saveButton()->click();
    // saved still held the first sheet's profile before this click, so the new name also shows
    // that the second save arrived.
    EXPECT_EQ(saved->name, QStringLiteral("Deep Work"));
}

TEST_F(WorkspaceEditorTest, TheNameAndAddressesKeepWithinWhatTheStoreTakesAndTheSheetItsSize)
{
    make();
    WorkspaceEditorSheet& s = edit(makeProfile("Old"));
    s.show();
    // Taken before any long text goes in, as the measure for the width check below.
    const QSize before = s.size();
    SoftWarningToastManager& toast = h.coordinator->toastManager();
    test::pasteOver(s.nameField(), test::pastLimit(TextLimits::name, u'n'));
    EXPECT_EQ(s.nameField()->text().size(), TextLimits::name);
    EXPECT_EQ(toast.currentMessage(), TextEntryLimit::cutMessage(TextLimits::name, toast.texts()));
    // The prefix comes on top of a text already past the limit, so the cut falls in the run of u's
    // and the address keeps its beginning.
    test::pasteOver(s.urlField(), QStringLiteral("https://example.org/") + test::pastLimit(TextLimits::target, u'u'));
    EXPECT_EQ(s.urlField()->text().size(), TextLimits::target);
    EXPECT_EQ(toast.currentMessage(), TextEntryLimit::cutMessage(TextLimits::target, toast.texts()));
    s.appendURL();
    // Lets the pending layout run; otherwise the width would be compared before the new row could
    // affect it.
    QCoreApplication::processEvents();
    EXPECT_EQ(s.width(), before.width()) << "the long address is shortened, the sheet stays as wide";
    s.saveButton()->click();
    ASSERT_TRUE(saved);
    WorkspacesModuleRuntime& rt = runtime();
    // The fixture's save callback only records the profile, so the test passes it to the runtime
    // itself to see what reaches the disk.
    rt.upsertProfile(*saved);
    ASSERT_FALSE(h.onDisk().loadWorkspaces().isEmpty()) << "the store takes it";
    // value(0) gives an empty string when there is no address, so a dropped one fails the size
    // check instead of reading past the list.
    EXPECT_EQ(h.onDisk().loadWorkspaces().last().urls.value(0).size(), TextLimits::target);
}

TEST_F(WorkspaceEditorTest, TheListGrowsWithItsContentUpTo360High)
{
    make();
    WorkspaceEditorSheet& s = edit(makeProfile("P"));
    s.show();
    // Nothing to scroll and no space left over.
    ASSERT_TRUE(waitUntil([&] { return s.list()->height() == s.list()->widget()->sizeHint().height(); }));
    // Heights of the list and the sheet with no entries, against which the growth is measured. The
    // local named sheet is a number and hides the fixture's pointer.
    const int empty = s.list()->height();
    const int sheet = s.height();
    EXPECT_LT(empty, 360);
    // The range leaves out its end: 0 to 3 adds a0 to a2, and 3 to 30 adds 27 more with no name
    // repeated, since a repeated address would not add a row.
    const auto addURLs = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            s.urlField()->setText(QStringLiteral("a%1.test").arg(i));
            s.appendURL();
        }
    };
    addURLs(0, 3);
    ASSERT_TRUE(waitUntil([&] { return s.height() > sheet; })) << "the sheet follows its list";
    const int three = s.list()->height();
    // Whatever the sheet gains is gained by the list, so nothing else in it may stretch.
    EXPECT_EQ(s.height() - sheet, three - empty);
    EXPECT_EQ(s.width(), 560);
    addURLs(3, 30);
    ASSERT_TRUE(waitUntil([&] { return s.list()->height() == 360; }));
    EXPECT_GT(s.list()->widget()->height(), 360) << "the rest scrolls";
    // Removes a3 to a29 and leaves the first three, so the list must come back to exactly the
    // height it had with three.
    for (int i = 3; i < 30; ++i)
        s.removeURL(QStringLiteral("a%1.test").arg(i));
    EXPECT_TRUE(waitUntil([&] { return s.list()->height() == three; })) << "and shrinks back";
}

// A profile of thousands of applications, addresses and files, as one filled from a large
// folder or a captured desktop: the sheet makes the rows in view only, a row far down acts
// on its own entry, and Tab goes on from one row to the next.
TEST_F(WorkspaceEditorTest, AProfileOfThousandsOfEntriesMakesOnlyTheRowsInView)
{
    make();
    constexpr int count = 3000;
    QStringList apps, urls, files;
    for (int i = 0; i < count; ++i) {
        apps << QStringLiteral("org.example.App%1").arg(i);
        urls << QStringLiteral("https://example.org/%1").arg(i);
        files << QStringLiteral("/home/ada/file%1.txt").arg(i);
    }
    WorkspaceEditorSheet& s = shown(edit(makeProfile("Big", apps, urls, files)));
    // Counts widgets at every depth of the sheet, its fields and buttons included. With 9000
    // entries, a bound of 400 cannot hold if each entry gets a widget of its own.
    const auto widgets = [&] { return s.findChildren<QWidget*>().size(); };
    EXPECT_LT(widgets(), 400) << "widgets for " << count << " entries of each kind";

    // revealRow brings the row into view and returns its widget; the cast is unchecked and relies
    // on this column holding app rows.
    auto* app = static_cast<WorkspaceEditorAppRow*>(s.appRows()->revealRow(2500));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->entry(), apps[2500]);
    // Right Half, from the far row's own menu.
    app->layoutMenuButton()->findChild<QMenu*>()->actions().at(4)->trigger();
    ASSERT_EQ(s.draft().windowLayouts.size(), 1);
    EXPECT_EQ(s.draft().windowLayouts.first().appBundleID, apps[2500]);
    LongSettingsList::settle();
    // Asked for again because row widgets are reused: after the edit and the settle, the old
    // pointer may stand for another entry.
    app = static_cast<WorkspaceEditorAppRow*>(s.appRows()->revealRow(2500));
    EXPECT_EQ(app->layoutMenuButton()->text(), QStringLiteral("Right Half"));
    app->findChild<PlainSymbolButton*>()->click();
    EXPECT_EQ(s.draft().apps.size(), count - 1);
    EXPECT_FALSE(s.draft().apps.contains(apps[2500]));
    // The neighbours close up: positions 2499 and 2500 now hold App2499 and App2501, so just the
    // row that was clicked has gone.
    EXPECT_EQ(s.draft().apps.mid(2499, 2), (QStringList{apps[2499], apps[2501]}));

    // listed refers into the sheet's draft and so shows the removal after the click; stored is the
    // test's own list, which stays as it was and tells what to expect.
    struct Far {
        RecycledRowColumn* rows;
        const QStringList& listed;
        const QStringList& stored;
    };
    for (const Far& far : {Far{s.urlRows(), s.draft().urls, urls}, Far{s.fileRows(), s.draft().files, files}}) {
        auto* row = static_cast<WorkspaceEditorTextRow*>(far.rows->revealRow(count - 1));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->text(), far.stored.last());
        row->findChild<PlainSymbolButton*>()->click();
        EXPECT_EQ(far.listed.size(), count - 1);
        // With 3000 entries the last one, 2999, is removed, and 2998 must be the new last.
        EXPECT_EQ(far.listed.last(), far.stored[count - 2]);
    }
    LongSettingsList::settle();
    EXPECT_LT(widgets(), 400) << "widgets after scrolling to the ends and three edits";

    // Tab from a row's remove button to the next row's layout menu, that row scrolled to.
    auto* first = static_cast<WorkspaceEditorAppRow*>(s.appRows()->revealRow(40));
    // The remove button is the last stop in its row, so one Tab has to leave row 40 and land on
    // the first stop of row 41.
    first->findChild<PlainSymbolButton*>()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(s.focusWidget(), Qt::Key_Tab);
    LongSettingsList::settle();
    auto* next = static_cast<WorkspaceEditorAppRow*>(s.appRows()->revealRow(41));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(s.focusWidget(), next->layoutMenuButton());
}

// Tab into the list from the controls outside it (the name field above it, the buttons
// below) with the list scrolled the other way: the list follows the focus, and the control
// reached shows that it holds the focus.
TEST_F(WorkspaceEditorTest, TabIntoTheScrolledListBringsTheControlItReachesIntoView)
{
    make();
    QStringList apps;
    for (int i = 0; i < 200; ++i)
        apps << QStringLiteral("org.example.App%1").arg(i);
    WorkspaceEditorSheet& s = shown(edit(makeProfile("Big", apps)));
    // Key focus and its ring depend on the window being active, so the test waits for that before
    // it sends keys.
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    QScrollBar* bar = s.list()->verticalScrollBar();
    struct Case {
        const char* what;
        QWidget* from;
        Qt::Key key;
        int scrolledTo;
    };
    // Each start is paired with the far end of the list: Tab enters at the top while the list
    // stands at its bottom, Shift+Tab enters at the bottom while it stands at its top. Without
    // scrolling, the control reached would be out of view.
    const Case cases[] = {
        {"Tab from the name field, the list at its end", s.nameField(), Qt::Key_Tab, bar->maximum()},
        {"Shift+Tab from Cancel, the list at its top", s.cancelButton(), Qt::Key_Backtab, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bar->setValue(c.scrolledTo);
        // The rows have to be bound for the new position before the key is sent, and again after
        // it, before the focus is looked up.
        LongSettingsList::settle();
        c.from->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(c.from, c.key);
        LongSettingsList::settle();
        QWidget* focused = s.focusWidget();
        ASSERT_TRUE(s.list()->widget()->isAncestorOf(focused))
            << "the focus goes into the list, not to " << focused->metaObject()->className() << " "
            << focused->objectName().toStdString() << " " << focused->property("text").toString().toStdString();
        // The control's rectangle in the viewport's coordinates; contains() asks for all of it, so
        // a control cut off at an edge fails.
        const QRect placed(focused->mapTo(s.list()->viewport(), QPoint(0, 0)), focused->size());
        EXPECT_TRUE(s.list()->viewport()->rect().contains(placed))
            << "at " << placed.y() << " of " << s.list()->viewport()->height();
        const auto* ring = focused->findChild<KeyboardFocusRing*>();
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isShown());
    }
}

// ---------------------------------------------------------------- the settings page

namespace {

// A page over a live runtime. make() and start() come before the view because its constructor
// takes the runtime; tests that need another language or the settings window build the view
// themselves.
class WorkspacesSettingsPageTest : public WorkspacesTest {
protected:
    WorkspacesSettingsView& page(const QList<WorkspaceProfile>& stored)
    {
        make(stored);
        runtime().start();
        view = std::make_unique<WorkspacesSettingsView>(runtime());
        view->show();
        return *view;
    }
    // Destroyed before the base fixture's members, so the view does not outlive the runtime it
    // refers to.
    std::unique_ptr<WorkspacesSettingsView> view;
};

} // namespace

TEST_F(WorkspacesSettingsPageTest, NewProfilesOpenInTheEditorAndAreStoredOnlyOnSave)
{
    WorkspacesSettingsView& v = page({});
    EXPECT_FALSE(v.showsAccessibilityBanner());
    EXPECT_TRUE(v.emptyState()->isVisibleTo(&v));
    // The empty state's button starts from a draft named Deep Work, while the New button below
    // starts from New Workspace.
    v.emptyState()->actionButton()->click();
    ASSERT_TRUE(v.editorSheet());
    EXPECT_EQ(v.editorSheet()->draft().name, QStringLiteral("Deep Work"));
    v.editorSheet()->cancelButton()->click();
    v.newButton()->click();
    EXPECT_EQ(v.editorSheet()->draft().name, QStringLiteral("New Workspace"));
    v.editorSheet()->saveButton()->click();
    // Two editors were opened, one cancelled and one saved, so a count of 1 shows that opening
    // alone stores nothing.
    EXPECT_EQ(runtime().profiles().size(), 1);

    runtime().upsertProfile(makeProfile("Two"));
    v.captureButton()->click();
    // Two profiles are stored by now, the saved one and Two, so the captured one is numbered 3.
    EXPECT_EQ(v.editorSheet()->draft().name, QStringLiteral("Workspace 3"));
    v.editorSheet()->cancelButton()->click();
    EXPECT_EQ(runtime().profiles().size(), 2);
}

TEST_F(WorkspacesSettingsPageTest, ThePageAndTheEditorSpeakTheUILanguage)
{
    make({});
    // Set before the view is built, which is why this test does not use page().
    h.coordinator->localization().setLanguage(AppLanguage::ar, false);
    view = std::make_unique<WorkspacesSettingsView>(runtime());
    EXPECT_EQ(view->captureButton()->text(), QString::fromUtf8("التقاط النوافذ المفتوحة"));
    view->newButton()->click();
    WorkspaceEditorSheet* sheet = view->editorSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->draft().name, QString::fromUtf8("مساحة عمل جديدة"));
    EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("تحرير مساحة العمل"));
    EXPECT_EQ(sheet->saveButton()->text(), QString::fromUtf8("حفظ مساحة العمل"));
    sheet->addApp(QStringLiteral("org.example.Editor"));
    sheet->setLayout(WorkspaceEditorSheet::layoutTemplates()[1].selection, QStringLiteral("org.example.Editor"));
    sheet->show();
    LongSettingsList::settle();
    // Template 1 is Left Half; its title must come out in Arabic, like the sheet's other texts.
    EXPECT_EQ(sheet->layoutMenuTitles(), QStringList{QString::fromUtf8("النصف الأيسر")});
}

// In Arabic the editor runs from the right like the page it opens over, and a layout's
// menu opens under its button right to left, its trailing edge on the button's.
TEST_F(WorkspacesSettingsPageTest, InArabicTheEditorAndItsMenusRunFromTheRight)
{
    make({});
    installApp("org.example.Editor", "Editor");
    h.coordinator->localization().setLanguage(AppLanguage::ar, false);
    view = std::make_unique<WorkspacesSettingsView>(runtime());
    view->newButton()->click();
    WorkspaceEditorSheet* sheet = view->editorSheet();
    ASSERT_TRUE(sheet);
    sheet->addApp(QStringLiteral("org.example.Editor"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    LongSettingsList::settle();
    EXPECT_EQ(sheet->layoutDirection(), Qt::RightToLeft);
    // Positions are mapped to the sheet so that buttons with different parents can be compared.
    const auto left = [&](const QWidget* widget) { return widget->mapTo(sheet, QPoint(0, 0)).x(); };
    // Read from the right, Cancel comes first and Save after it, so Save has the smaller x.
    EXPECT_LT(left(sheet->saveButton()), left(sheet->cancelButton()));

    QuietButton* layoutButton = nullptr;
    // Several buttons may own a menu; the visible one whose text equals the first layout title
    // belongs to the app's row.
    for (QuietButton* button : sheet->findChildren<QuietButton*>())
        if (button->isVisible() && button->findChild<QMenu*>() && button->text() == sheet->layoutMenuTitles().value(0))
            layoutButton = button;
    ASSERT_TRUE(layoutButton);
    layoutButton->click();
    auto* menu = layoutButton->findChild<QMenu*>();
    // The menu has its final position only once it is on screen, so its geometry is read after the
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    EXPECT_EQ(menu->layoutDirection(), Qt::RightToLeft);
    // QRect::right() is the last pixel inside, x + width - 1, so the button's edge is taken at
    // width - 1 too.
    EXPECT_EQ(menu->geometry().right(), layoutButton->mapToGlobal(QPoint(layoutButton->width() - 1, 0)).x());
    menu->close();
}

TEST_F(WorkspacesSettingsPageTest, RowsReorderWithinTheirEndsAndShowTheirContents)
{
    // A has two apps, no address, one file and two layouts, so its counts line needs zero,
    // singular and plural forms.
    const auto a = makeProfile("A", {"x", "y"}, {}, {"f"}, {makeLayout("x", 0, 0, 1, 1), makeLayout("y", 0, 0, 1, 1)},
                               QStringLiteral("⌃⌥A"));
    // B stores an empty shortcut and C none at all; the page has to cope with both.
    const auto b = makeProfile("B", {}, {"b.test"}, {}, {}, QStringLiteral(""));
    const auto c = makeProfile("C", {}, {"c.test"});
    WorkspacesSettingsView& v = page({a, b, c});
    ASSERT_EQ(v.rowCount(), 3);
    EXPECT_EQ(v.rowCountsText(0), QStringLiteral("2 apps · 0 URLs · 1 file · 2 layouts"));
    EXPECT_EQ(v.rowHotkeyText(0), QStringLiteral("Ctrl+Alt+A"));
    EXPECT_EQ(v.rowHotkeyText(1), QString()) << "an empty shortcut shows no capsule";
    // The first row cannot go up and the last cannot go down, while the row between them can go
    // up.
    EXPECT_FALSE(v.rowButton(0, QStringLiteral("chevron.up"))->isEnabled());
    EXPECT_TRUE(v.rowButton(1, QStringLiteral("chevron.up"))->isEnabled());
    EXPECT_FALSE(v.rowButton(2, QStringLiteral("chevron.down"))->isEnabled());

    v.rowButton(1, QStringLiteral("chevron.up"))->click();
    // The new order is on disk as soon as the click returns, but the page's rows are waited for.
    EXPECT_EQ(h.onDisk().loadWorkspaces().first().name, QStringLiteral("B"));
    ASSERT_TRUE(waitUntil([&] { return v.rowCountsText(0).startsWith(QStringLiteral("0 apps · 1 URL")); }));
    // The order is now B, A, C, so row 2 is C and two profiles remain.
    v.rowButton(2, QStringLiteral("trash"))->click();
    EXPECT_EQ(runtime().profiles().size(), 2);
    EXPECT_TRUE(waitUntil([&] { return v.rowCount() == 2; }));
}

// As many profiles as people keep in a full file, on their page in the settings window:
// the page makes the rows in view, each as high as its counts need, and a row far down
// acts on its own profile.
TEST_F(WorkspacesSettingsPageTest, ManyProfilesMakeOnlyTheRowsInView)
{
    constexpr int count = 3000;
    QList<WorkspaceProfile> profiles;
    for (int i = 0; i < count; ++i) {
        QStringList apps;
        // Zero to three apps in turn, so neighbouring rows differ in their counts and a row bound
        // to the wrong profile shows.
        for (int app = 0; app < i % 4; ++app)
            apps << QStringLiteral("app%1").arg(app);
        profiles << makeProfile(QStringLiteral("Project %1").arg(i), apps,
                                {QStringLiteral("https://example.org/%1").arg(i)});
    }
    // page() is not used here, as LongSettingsList brings the settings window with the page in it.
    make(profiles);
    runtime().start();
    test::LongSettingsList window(*h.coordinator, ModuleID::workspaces);
    window.expectOnlyTheRowsInView(count, [](int i) { return QStringLiteral("Project %1").arg(i); });

    auto* view = window.view<WorkspacesSettingsView>();
    ASSERT_NE(view, nullptr);
    // 2502 % 4 is 2, hence two apps, and each profile has one address.
    EXPECT_EQ(view->rowCountsText(2502), QStringLiteral("2 apps · 1 URL · 0 files · 0 layouts"));
    EXPECT_FALSE(view->rowButton(count - 1, QStringLiteral("chevron.down"))->isEnabled());
    // Row 2500 changes places with the one above it, so Project 2500 is found at 2499 afterwards.
    view->rowButton(2500, QStringLiteral("chevron.up"))->click();
    window.settle();
    EXPECT_EQ(runtime().profiles().at(2499).name, QStringLiteral("Project 2500"));
    // Removes Project 2999. Row 2998 becomes the last and has to lose its way down, though it had
    // one before.
    view->rowButton(count - 1, QStringLiteral("trash"))->click();
    window.settle();
    ASSERT_EQ(runtime().profiles().size(), count - 1);
    EXPECT_EQ(runtime().profiles().last().name, QStringLiteral("Project 2998"));
    EXPECT_FALSE(view->rowButton(count - 2, QStringLiteral("chevron.down"))->isEnabled()) << "the new last";
}

// Past half a million pixels of rows, more than Qt lays out in one go: still every profile
// down to the last is reached.
TEST_F(WorkspacesSettingsPageTest, APageHigherThanLayoutsGoReachesItsLastProfile)
{
    constexpr int count = 14000;
    QList<WorkspaceProfile> profiles;
    for (int i = 0; i < count; ++i)
        profiles << makeProfile(QStringLiteral("Project %1").arg(i));
    make(profiles);
    runtime().start();
    test::LongSettingsList window(*h.coordinator, ModuleID::workspaces);
    // Keeps the test honest if rows become lower: 14000 profiles pass 524287 pixels only when each
    // takes more than 37, spacing included.
    ASSERT_GT(window.list()->height(), 524287);
    window.expectOnlyTheRowsInView(count, [](int i) { return QStringLiteral("Project %1").arg(i); });
}

// Profiles deleted elsewhere (the palette, another window): the page scrolled before it
// catches up shows no row past the list's end, then the shorter list.
TEST_F(WorkspacesSettingsPageTest, AListShortenedElsewhereIsScrolledBeforeThePageCatchesUp)
{
    QList<WorkspaceProfile> profiles;
    for (int i = 0; i < 200; ++i)
        profiles << makeProfile(QStringLiteral("Project %1").arg(i));
    make(profiles);
    runtime().start();
    test::LongSettingsList window(*h.coordinator, ModuleID::workspaces);
    // Deletes 120 to 199 through the runtime, not the page's buttons, which leaves 0 to 119. There
    // is no settle before the scroll, since the moment before the page catches up is what is
    // tested.
    for (int i = 120; i < 200; ++i)
        runtime().deleteProfile(profiles.at(i).id);
    test::expectTheShortenedListScrolledToItsEnd(window, 119, QStringLiteral("Project 119"));
}

TEST_F(WorkspacesSettingsPageTest, ABannerExplainsMissingWindowControl)
{
    // Has to be set before page(), which builds the coordinator.
    accessibility = false;
    WorkspacesSettingsView& v = page({});
    EXPECT_TRUE(v.showsAccessibilityBanner());
    h.probe->setAccessibility(PermissionStatus{true, {}});
    // The probe's new answer is picked up by this refresh, and the same view must drop its banner
    // without being built again.
    h.coordinator->permissionManager().refreshStatus();
    EXPECT_FALSE(v.showsAccessibilityBanner());
}

TEST_F(WorkspacesSettingsPageTest, AShortcutClearedInTheEditorComesBackWhenItIsCancelled)
{
    const auto keyed = makeProfile("Keyed", {}, {"k.test"}, {}, {}, QStringLiteral("⌃⌥K"));
    WorkspacesSettingsView& v = page({keyed});
    const QString id = WorkspacesModuleRuntime::profileHotkeyID(keyed);
    ASSERT_TRUE(h.registered(id));
    v.edit(keyed);
    v.editorSheet()->recorder()->clear();
    // Clearing in the recorder drops the registration at once, before any save, so a cancel has to
    // bring it back.
    EXPECT_FALSE(h.registered(id));
    QTest::keyClick(v.editorSheet(), Qt::Key_Escape);
    EXPECT_TRUE(h.registered(id));
    // The stored profile kept its shortcut throughout; only the registration changed while the
    // editor was open.
    EXPECT_EQ(runtime().profiles().first().hotkey, QStringLiteral("⌃⌥K"));
}
