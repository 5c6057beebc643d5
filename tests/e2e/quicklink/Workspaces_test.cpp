/*
 * These tests launch workspace profiles on a real X11 desktop and compare what follows with what
 * the X server and the handler log show. Most tests build the application with desk.make(), start
 * its modules, hand a profile to the runtime and wait until isLaunching() turns false before they
 * read lastReport() and the toast. Windows are then looked up by class and their outer frames
 * compared with frames worked out from the layout. Others go the opposite way: they start a
 * program first, then check how the editor sheet or a snapshot describes it and whether that
 * description starts it again. Conditions are polled, since the programs, the window manager and
 * the launch itself run in their own time.
 */
#include "FixtureDesktop.hpp"

#include "app/App/FloatingPanelController.hpp"
#include "app/App/QuillmoorFloatingPanel.hpp"
#include "app/App/SoftWarningToastManager.hpp"
#include "app/App/WindowTiler.hpp"
#include "app/Modules/Workspaces/WorkspaceEditorSheet.hpp"
#include "app/Modules/Workspaces/WorkspaceLayoutGrid.hpp"
#include "app/Modules/Workspaces/WorkspaceQuickLauncherView.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "core/Engines/TesselGridMath.hpp"
#include "support/FileContents.hpp"
#include "support/LinkAndWorkspaceRecords.hpp"
#include "support/Patience.hpp"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

// Xlib last: its macros clash with Qt names.
#include "e2e/tessel/TesselE2E.hpp"

#include "ClassWindows.hpp"

namespace qm::e2e {
namespace {

using test::makeLayout;
using test::makeProfile;

// A Python GTK tool with a window of class QmPyTool: `tool.py` in `folder`, started from
// there by its relative name, as from a terminal.
std::unique_ptr<StartedApplication> startPythonTool(const QTemporaryDir& folder)
{
    // The window class is set by hand, so the tests find the window by QmPyTool and not by a name
    // derived from the interpreter. Closing the window ends the main loop and with it the process.
    test::writeFile(folder.filePath(QStringLiteral("tool.py")),
                    "import gi\n"
                    "gi.require_version('Gtk', '3.0')\n"
                    "from gi.repository import Gtk\n"
                    "w = Gtk.Window(title='Py Tool')\n"
                    "w.set_wmclass('qmpytool', 'QmPyTool')\n"
                    "w.set_default_size(320, 200)\n"
                    "w.connect('destroy', Gtk.main_quit)\n"
                    "w.show_all()\n"
                    "Gtk.main()\n");
    // The argument is relative, so it resolves only with the temporary folder as working
    // directory. Whoever starts the tool again has to know the folder as well as the program and
    // its argument.
    return std::make_unique<StartedApplication>(QStringLiteral("/usr/bin/python3"),
                                                QStringList{QStringLiteral("tool.py")}, folder.path());
}

// Shared ground for the tests: the desktop, a second X client that observes from outside, and
// helpers that need the coordinator. The helpers dereference desk.coordinator, so a test calls
// desk.make() before it uses runtime() or expectedFrame().
class WorkspacesOnTheDesktop : public ::testing::Test {
protected:
    // The cast is unchecked; it holds because the runtime is asked for by the workspaces module's
    // own ID.
    WorkspacesModuleRuntime& runtime()
    {
        return static_cast<WorkspacesModuleRuntime&>(desk.coordinator->runtime(ModuleID::workspaces));
    }
    // Where a layout's window frame goes on the first screen, in X11 coordinates.
    QRect expectedFrame(const WorkspaceWindowLayout& l)
    {
        // Layouts are placed on the first screen in the list, so the expectation is worked out
        // there too, whatever screen a window opened on.
        const ScreenInfo screen = desk.coordinator->platform().screens->screens().first();
        // The layout's fractions become a grid selection, which is laid over the visible part of
        // the screen and not over its full area. The result counts from the bottom left, while X11
        // counts from the top left, hence the conversion in the return.
        const Rect frame = TesselGridMath::targetFrame(WorkspaceLayoutGrid::asTesselGridSelection(l, 1000),
                                                       desk.coordinator->windowTiler().bottomLeftVisibleFrame(screen),
                                                       GridCoordinateOrigin::bottomLeft, 0);
        return expectedX11(desk.coordinator->platform().screens->geometry(), frame);
    }
    // True as soon as one line of the handler log contains the fragment, false after ten seconds
    // without one. A handler may write after the launch has ended, so a single look could come too
    // early.
    bool logged(const QString& fragment)
    {
        return waitUntil(
            [&] {
                // Fetched anew on each try; a list taken once outside the lambda would never show
                // later lines.
                const QStringList lines = handlerLog();
                return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(fragment); });
            },
            10000);
    }

    // Declared before the observing client, so the desktop is set up first and torn down last.
    FixtureDesktop desk;
    OtherClient x;
};

TEST_F(WorkspacesOnTheDesktop, AProfileOpensItsAppsAddressAndFileAndPlacesBothWindows)
{
    // The numbers are x, y, width and height as fractions of the area: 0, 0, 0.5, 1 is the left
    // half at full height, and 0.5, 0.5, 0.5, 0.5 below is a quarter of the area.
    const WorkspaceWindowLayout left = makeLayout("org.quillmoor.FixtureA", 0, 0, 0.5, 1);
    const WorkspaceWindowLayout late = makeLayout("org.quillmoor.FixtureLate", 0.5, 0.5, 0.5, 0.5);
    const QString notes = fixtureRoot() + QStringLiteral("/files/notes.txt");
    desk.make().startEnabledModules();
    runtime().launchWorkspace(makeProfile("Desk", {"org.quillmoor.FixtureA", "org.quillmoor.FixtureLate"},
                                          {"workspace.example.test/start"}, {notes}, {left, late}));
    // The launch goes on after the call returns. Seeing it under way here keeps the next wait from
    // passing before anything has begun.
    ASSERT_TRUE(runtime().isLaunching());
    ASSERT_TRUE(waitUntil([&] { return !runtime().isLaunching(); }, qm::test::patienceMs));
    ASSERT_TRUE(runtime().lastReport());
    // Two apps, one address, one file and two placed windows.
    EXPECT_EQ(*runtime().lastReport(), (WorkspaceLaunchReport{2, 1, 1, 2, false}));
    EXPECT_EQ(desk.coordinator->toastManager().currentMessage(), QStringLiteral("Workspace \"Desk\" launched"));
    EXPECT_TRUE(logged("https://workspace.example.test/start"));
    // GIO hands a local file to its handler by its path.
    EXPECT_TRUE(logged(notes)) << handlerLog().join(u'\n').toStdString();

    const auto a = windowsOfClass(x, "QmFixtureA");
    const auto b = windowsOfClass(x, "QmFixtureLate");
    // Exactly one window each, which also makes the a[0] and b[0] below valid.
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    // The window manager carries out a move in its own time, so the frame is read again until it
    // matches exactly, decorations included.
    EXPECT_TRUE(waitUntil([&] { return outerFrame(x, a[0]) == expectedFrame(left); }))
        << "xwininfo: " << outerFrame(x, a[0]).x() << "," << outerFrame(x, a[0]).y() << " "
        << outerFrame(x, a[0]).width() << "x" << outerFrame(x, a[0]).height();
    EXPECT_TRUE(waitUntil([&] { return outerFrame(x, b[0]) == expectedFrame(late); }));
}

TEST_F(WorkspacesOnTheDesktop, ARunningAppIsActivatedNotStartedAgain)
{
    // This window belongs to the test and merely carries the fixture's class. That is enough for
    // the app to count as running.
    TestWindow running(x, QStringLiteral("QmFixtureA"));
    ASSERT_TRUE(running.isValid());
    TestWindow other(x, QStringLiteral("QmOther"));
    ASSERT_TRUE(other.isValid());
    // Another window takes the focus first; otherwise the fixture might be active already and its
    // activation would prove nothing.
    activate(x, other.window());
    ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == other.window(); }));
    desk.make().startEnabledModules();
    runtime().launchWorkspace(makeProfile("Again", {"org.quillmoor.FixtureA"}, {}, {}, {}));
    ASSERT_TRUE(waitUntil([&] { return !runtime().isLaunching(); }));
    // Bringing a running app forward counts as opening it.
    EXPECT_EQ(runtime().lastReport()->appsOpened, 1);
    EXPECT_TRUE(waitUntil([&] { return x.activeWindow() == running.window(); }));
    // Still the test's own window alone: a second start would have added another of this class.
    EXPECT_EQ(windowsOfClass(x, "QmFixtureA").size(), 1u);
}

TEST_F(WorkspacesOnTheDesktop, AnAppThatNeverMapsEndsTheLaunchAfterTwentyTwoTries)
{
    desk.make().startEnabledModules();
    // Started before the launch, so the measured time covers every interval between the tries.
    QElapsedTimer clock;
    clock.start();
    runtime().launchWorkspace(makeProfile("Never", {"org.quillmoor.FixtureNever"}, {}, {},
                                          {makeLayout("org.quillmoor.FixtureNever", 0, 0, 1, 1)}));
    ASSERT_TRUE(waitUntil([&] { return !runtime().isLaunching(); }, qm::test::patienceMs));
    // The tries' intervals are all it waits; a loaded machine adds to them, never takes
    // away, and no more than the tries themselves.
    const qint64 elapsed = clock.elapsed();
    // Pauses lie between tries, so there is one fewer than there are tries: 22 tries make 21
    // intervals.
    constexpr qint64 triesMs = (WorkspaceLauncher::tileAttempts - 1) * WorkspaceLauncher::tileIntervalMs;
    EXPECT_GE(elapsed, triesMs);
    EXPECT_LT(elapsed, 2 * triesMs * test::sanitizerSlowdown);
    // The app counts as opened because it was started; the fourth number stays 0 because no window
    // came that could be placed.
    EXPECT_EQ(*runtime().lastReport(), (WorkspaceLaunchReport{1, 0, 0, 0, false}));
}

TEST_F(WorkspacesOnTheDesktop, AProgramWithoutAnEntryStartsAndWhatCannotBeOpenedIsNamed)
{
    ClassKiller xlogos(x, "XLogo");
    desk.make().startEnabledModules();
    const QString missing = fixtureRoot() + QStringLiteral("/files/missing.txt");
    // A window class names nothing that could be started.
    runtime().launchWorkspace(
        makeProfile("Mixed", {"/usr/bin/xlogo", "org.quillmoor.NotInstalled", "QmFixtureA"}, {}, {missing}, {}));
    ASSERT_TRUE(waitUntil([&] { return !runtime().isLaunching(); }, qm::test::patienceMs));
    EXPECT_EQ(runtime().lastReport()->appsOpened, 1);
    // Apps come first, then files, in the profile's order. The desktop ID is cut to its last part
    // and the path to its file name, while the window class has nothing to shorten.
    EXPECT_EQ(runtime().lastReport()->notOpened, (QStringList{"NotInstalled", "QmFixtureA", "missing.txt"}));
    EXPECT_EQ(desk.coordinator->toastManager().currentMessage(),
              QStringLiteral("Workspace \"Mixed\": could not open 3 entries: NotInstalled, QmFixtureA, and missing.txt"));
    EXPECT_TRUE(desk.coordinator->toastManager().isWarning());
    // The profile has no layout, so the end of the launch does not promise a mapped window, and
    // this needs a wait of its own.
    EXPECT_TRUE(waitUntil([&] { return windowsOfClass(x, "XLogo").size() == 1; }, qm::test::patienceMs));
}

TEST_F(WorkspacesOnTheDesktop, TheRunningAppsMenuOffersOnlyWhatCanBeStartedAgain)
{
    ClassKiller xlogos(x, "XLogo");
    TestWindow fixture(x, QStringLiteral("QmFixtureA"));
    ASSERT_TRUE(fixture.isValid());
    StartedApplication logo(QStringLiteral("/usr/bin/xlogo"));
    // The first window is awaited before the second program starts, so the counts of 1 and then 2
    // each stand for a known program.
    ASSERT_TRUE(waitUntil([&] { return windowsOfClass(x, "XLogo").size() == 1; }, qm::test::patienceMs));
    // A program replaced since it started (an upgrade) cannot be started again as it runs.
    QTemporaryDir copies;
    const QString replaced = copies.filePath(QStringLiteral("xlogo"));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/bin/xlogo"), replaced));
    ASSERT_TRUE(QFile::setPermissions(replaced, QFile::ReadOwner | QFile::ExeOwner));
    StartedApplication gone(replaced);
    ASSERT_TRUE(waitUntil([&] { return windowsOfClass(x, "XLogo").size() == 2; }, qm::test::patienceMs));
    // Linux lets the file of a running program be removed: the process and its window live on, but
    // the path no longer starts anything.
    ASSERT_TRUE(QFile::remove(replaced));

    AppCoordinator& c = desk.make();
    c.startEnabledModules();
    WorkspaceEditorSheet sheet(
        makeProfile("P"),
        WorkspaceEditorSheet::Services{c.hotkeyManager(), c.fileDialogs(), c.platform().launcher->applications(),
                                       *c.platform().launcher, fixtureRoot(), c.toastManager(), c.localization(),
                                       c.applicationNames()},
        [](const WorkspaceProfile&) { return true; }, [] {});
    using Choice = WorkspaceEditorSheet::RunningAppChoice;
    const QList<Choice> offered = sheet.runningRegularApps();
    // An app with a desktop entry is offered by its ID, a program without one by its full path.
    EXPECT_TRUE(offered.contains(Choice{"org.quillmoor.FixtureA", "Fixture A"}));
    EXPECT_TRUE(offered.contains(Choice{"/usr/bin/xlogo", "XLogo"}));
    // Without a panel running, the check below that it is left out would pass for no reason.
    ASSERT_FALSE(windowsOfClass(x, "Tint2").empty()) << "the test desktop's panel";
    // Each offer must be something that can be started: an absolute path, or an ID the launcher's
    // application list knows.
    for (const Choice& choice : offered) {
        EXPECT_TRUE(choice.entry.startsWith(u'/') || c.platform().launcher->applications().entry(choice.entry))
            << choice.entry.toStdString() << " cannot be started";
        EXPECT_NE(choice.entry, replaced);
        EXPECT_FALSE(choice.entry.contains(QStringLiteral("tint2"), Qt::CaseInsensitive))
            << "a panel is no application";
    }

    // What the menu offers starts again: the running one comes to the front.
    runtime().launchWorkspace(makeProfile("Again", {"/usr/bin/xlogo"}, {}, {}, {}));
    ASSERT_TRUE(waitUntil([&] { return !runtime().isLaunching(); }));
    EXPECT_EQ(runtime().lastReport()->appsOpened, 1);
    EXPECT_EQ(desk.coordinator->toastManager().currentMessage(), QStringLiteral("Workspace \"Again\" launched"));
    // Both were there before: the one from /usr/bin and the one whose file was removed. A third
    // would mean the program had been started again.
    EXPECT_EQ(windowsOfClass(x, "XLogo").size(), 2u);
}

TEST_F(WorkspacesOnTheDesktop, AProgramWithoutAnEntryIsCapturedByItsProgramAndPlacedAgain)
{
    ClassKiller xlogos(x, "XLogo");
    // The X geometry asks for 300 by 300 pixels at 40, 60. It gives the program arguments that the
    // capture must carry along.
    StartedApplication logo(QStringLiteral("/usr/bin/xlogo"),
                            {QStringLiteral("-geometry"), QStringLiteral("300x300+40+60")});
    const auto window = logo.waitForWindowOfClass(x, QStringLiteral("XLogo"));
    ASSERT_TRUE(window);
    // The window manager sets this property, four widths for the four sides, when it has framed
    // the window. Waiting for it keeps the capture from measuring a window without its frame.
    ASSERT_TRUE(waitUntil([&] { return x.windowList(*window, "_NET_FRAME_EXTENTS").size() == 4; }));
    desk.make().startEnabledModules();

    // Stored by what starts it again, its arguments too, never by its window class.
    WorkspaceProfile captured = runtime().captureSnapshotProfile(QStringLiteral("Workspace 1"));
    // The app entry is the program's path and its arguments joined by spaces.
    const QString started = QStringLiteral("/usr/bin/xlogo -geometry 300x300+40+60");
    EXPECT_TRUE(captured.apps.contains(started)) << captured.apps.join(u' ').toStdString();
    EXPECT_FALSE(captured.apps.contains(QStringLiteral("XLogo")));
    // Checked before it is dereferenced on the next line; an app without a stored command has
    // none.
    ASSERT_TRUE(captured.commandOf(started));
    EXPECT_EQ(captured.commandOf(started)->arguments, (QStringList{"-geometry", "300x300+40+60"}));
    // The layout has to carry the same string as the app entry, since that string is what ties a
    // position to its app.
    const auto stored = std::find_if(captured.windowLayouts.cbegin(), captured.windowLayouts.cend(),
                                     [&](const WorkspaceWindowLayout& l) { return l.appBundleID == started; });
    ASSERT_NE(stored, captured.windowLayouts.cend());

    // An entry of the program's path alone, as earlier versions stored it, still works.
    const WorkspaceWindowLayout right = makeLayout("/usr/bin/xlogo", 0.5, 0, 0.5, 1);
    runtime().launchWorkspace(makeProfile("Logo", {"/usr/bin/xlogo"}, {}, {}, {right}));
    ASSERT_TRUE(waitUntil([&] { return !runtime().isLaunching(); }, qm::test::patienceMs));
    // One app opened and one window placed, though the program was running all along.
    EXPECT_EQ(*runtime().lastReport(), (WorkspaceLaunchReport{1, 0, 0, 1, false}));
    EXPECT_EQ(desk.coordinator->toastManager().currentMessage(), QStringLiteral("Workspace \"Logo\" launched"));
    // The window ID is the one found before the launch, so a match shows that the existing window
    // moved, not that a new one appeared in the right place.
    EXPECT_TRUE(waitUntil([&] { return outerFrame(x, *window) == expectedFrame(right); }));
    EXPECT_EQ(windowsOfClass(x, "XLogo").size(), 1u) << "the running one was brought forward";
}

TEST_F(WorkspacesOnTheDesktop, AnInterpretedProgramIsStoredByItsCommandAndStartsAgain)
{
    ClassKiller tools(x, "QmPyTool");
    QTemporaryDir folder;
    auto tool = startPythonTool(folder);
    ASSERT_TRUE(waitUntil([&] { return windowsOfClass(x, "QmPyTool").size() == 1; }, 20000));
    AppCoordinator& c = desk.make();
    c.startEnabledModules();

    // Program and folder are compared with symbolic links resolved, as /usr/bin/python3 is often a
    // link and the temporary folder may lie behind one. The argument stays relative, just as it
    // was given.
    const ProgramCommand expected{QFileInfo(QStringLiteral("/usr/bin/python3")).canonicalFilePath(),
                                  {QStringLiteral("tool.py")},
                                  QFileInfo(folder.path()).canonicalFilePath()};
    WorkspaceEditorSheet sheet(
        makeProfile("P"),
        WorkspaceEditorSheet::Services{c.hotkeyManager(), c.fileDialogs(), c.platform().launcher->applications(),
                                       *c.platform().launcher, fixtureRoot(), c.toastManager(), c.localization(),
                                       c.applicationNames()},
        [](const WorkspaceProfile&) { return true; }, [] {});
    const QList<WorkspaceEditorSheet::RunningAppChoice> offered = sheet.runningRegularApps();
    // Searched by its arguments, so the test need not assume how the entry is spelled. Offers
    // without a command are passed over.
    const auto choice = std::find_if(offered.cbegin(), offered.cend(), [](const auto& offer) {
        return offer.command && offer.command->command.arguments == QStringList{"tool.py"};
    });
    ASSERT_NE(choice, offered.cend()) << "the interpreter alone would start nothing";
    EXPECT_EQ(choice->command->command, expected);
    // The command names its app by the very string offered as the entry; commandOf() finds it by
    // that string later.
    EXPECT_EQ(choice->command->app, choice->entry);
    for (const auto& offer : offered)
        EXPECT_NE(offer.entry, expected.program);
    // Adding a running app has to fill two lists of the draft: the entry among the apps, and its
    // command beside it.
    sheet.addRunningApp(*choice);
    EXPECT_EQ(sheet.draft().apps, QStringList{choice->entry});
    EXPECT_EQ(sheet.draft().appCommands, QList<WorkspaceAppCommand>{*choice->command});

    WorkspaceProfile captured = runtime().captureSnapshotProfile(QStringLiteral("Tools"));
    // The snapshot must arrive at the same entry as the menu, and at no other app, as the whole
    // list is compared.
    EXPECT_EQ(captured.apps, QStringList{choice->entry});
    ASSERT_TRUE(captured.commandOf(choice->entry));
    EXPECT_EQ(*captured.commandOf(choice->entry), expected);

    // Gone, and started again from the workspace: the window comes back and is placed.
    tool.reset();
    ASSERT_TRUE(waitUntil([&] { return windowsOfClass(x, "QmPyTool").empty(); }, qm::test::patienceMs));
    runtime().launchWorkspace(captured);
    ASSERT_TRUE(waitUntil([&] { return !runtime().isLaunching(); }, 20000));
    // The fourth number is 1 because the snapshot also kept the window's layout, which is applied
    // to the new window.
    EXPECT_EQ(*runtime().lastReport(), (WorkspaceLaunchReport{1, 0, 0, 1, false}));
    EXPECT_EQ(desk.coordinator->toastManager().currentMessage(), QStringLiteral("Workspace \"Tools\" launched"));
    EXPECT_EQ(windowsOfClass(x, "QmPyTool").size(), 1u);
}

// A workspace stored before commands were, the interpreter alone as its app: the window of
// a script that interpreter runs is another application's, neither brought to the front nor
// placed, and the bare interpreter, which opens nothing, is not called launched.
TEST_F(WorkspacesOnTheDesktop, ABareInterpreterClaimsNoWindowOfAScriptItRuns)
{
    ClassKiller tools(x, "QmPyTool");
    QTemporaryDir folder;
    const auto tool = startPythonTool(folder);
    ASSERT_TRUE(waitUntil([&] { return windowsOfClass(x, "QmPyTool").size() == 1; }, 20000));
    const Window toolWindow = windowsOfClass(x, "QmPyTool").front();
    // The frame taken next is the reference for "not moved". Taken before the decorations were
    // there, it would differ later even if nobody had touched the window.
    ASSERT_TRUE(waitUntil([&] { return x.windowList(toolWindow, "_NET_FRAME_EXTENTS").size() == 4; }));
    const QRect toolFrame = outerFrame(x, toolWindow);
    TestWindow other(x, QStringLiteral("QmOther"));
    ASSERT_TRUE(other.isValid());
    // With another window active, the tool's coming to the front would show as a change.
    activate(x, other.window());
    ASSERT_TRUE(waitUntil([&] { return x.activeWindow() == other.window(); }));
    desk.make().startEnabledModules();

    const QString interpreter = QFileInfo(QStringLiteral("/usr/bin/python3")).canonicalFilePath();
    // Taken from the resolved path, so if python3 is a link this is the name of its target, which
    // is what the report and the toast must show.
    const QString name = QFileInfo(interpreter).fileName();
    runtime().launchWorkspace(makeProfile("Old", {interpreter}, {}, {}, {makeLayout(interpreter, 0.5, 0, 0.5, 1)}));
    ASSERT_TRUE(waitUntil([&] { return !runtime().isLaunching(); }, 20000));
    // No app opened and no window placed, although a layout was given; the last field lists what
    // could not be opened.
    EXPECT_EQ(*runtime().lastReport(), (WorkspaceLaunchReport{0, 0, 0, 0, false, {name}}));
    EXPECT_EQ(desk.coordinator->toastManager().currentMessage(),
              QStringLiteral("Workspace \"Old\": could not open %1").arg(name));
    // Checked without waiting, because this is about something that must not have happened by the
    // time the launch is over.
    EXPECT_EQ(x.activeWindow(), other.window()) << "the tool was not brought to the front";
    EXPECT_EQ(outerFrame(x, toolWindow), toolFrame) << "nor placed";
    EXPECT_EQ(windowsOfClass(x, "QmPyTool").size(), 1u);
}

TEST_F(WorkspacesOnTheDesktop, AProgramThatEndsAtOnceWithoutAWindowIsNotCalledLaunched)
{
    QTemporaryDir folder;
    // The script exits with 0, so it is the missing window and not an error code that keeps it
    // from counting as launched.
    const QString quits = test::writeFile(folder.filePath(QStringLiteral("quits")), "#!/bin/sh\nexit 0\n");
    // Without the execute permission the script could not start at all, and the test would pass
    // for another reason than the one it is about.
    ASSERT_TRUE(QFile::setPermissions(quits, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    desk.make().startEnabledModules();
    runtime().launchWorkspace(makeProfile("Quits", {quits}, {}, {}, {}));
    ASSERT_TRUE(waitUntil([&] { return !runtime().isLaunching(); }, 20000));
    EXPECT_EQ(*runtime().lastReport(), (WorkspaceLaunchReport{0, 0, 0, 0, false, {"quits"}}));
    EXPECT_EQ(desk.coordinator->toastManager().currentMessage(),
              QStringLiteral("Workspace \"Quits\": could not open quits"));
}

TEST_F(WorkspacesOnTheDesktop, TheHotKeyOpensTheQuickLauncherAndADigitLaunches)
{
    // Stored before desk.make(), so that the application finds both profiles when it starts. The
    // call returns something that tests true only on failure, hence ASSERT_FALSE.
    ASSERT_FALSE(desk.seed.saveWorkspaces({makeProfile("First", {}, {"first.example.test"}, {}, {}),
                                           makeProfile("Second", {}, {"second.example.test"}, {}, {})}));
    desk.make().startEnabledModules();
    // The keys go through the X server, so the shortcut has to arrive as a real global hot key and
    // not as a Qt event.
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+w"}));
    ASSERT_TRUE(waitUntil([&] { return runtime().panelController().isVisible(); }));
    QWidget* panel = runtime().panelController().panel();
    // Qt calls the panel visible before the X server need have mapped it, so the server is asked
    // as well.
    ASSERT_TRUE(waitUntil([&] { return x.isViewable(static_cast<Window>(panel->winId())); }));
    EXPECT_EQ(panel->geometry().size(), QSize(440, 242));
    // A digit typed before a widget in the panel has the focus could be lost.
    ASSERT_TRUE(waitUntil([&] { return panel->focusWidget() != nullptr; }));
    // Digits count from one: 2 launches the second profile, whose address must then appear in the
    // log.
    ASSERT_TRUE(xdotool({"key", "2"}));
    EXPECT_TRUE(logged("https://second.example.test"));
    EXPECT_TRUE(waitUntil([&] { return !runtime().panelController().isVisible(); }));
}

} // namespace
} // namespace qm::e2e
