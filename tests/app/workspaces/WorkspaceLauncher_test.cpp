/*
 * Launches workspace profiles on a simulated desktop and checks both the report and what the
 * platform was asked to do. The launch tests call make() first, then add the applications, windows
 * or timers that need its coordinator, and hand a profile to run(), which waits for the report
 * while events go on being processed. Window frames are then compared with expected(), which uses
 * the same grid arithmetic as the layouts. The grid conversion and the resolving of application
 * entries are also checked directly, without a launch.
 */
#include "WorkspacesTestSupport.hpp"

#include "app/App/WindowTiler.hpp"
#include "app/Modules/Workspaces/WorkspaceLauncher.hpp"
#include "app/Modules/Workspaces/WorkspaceLayoutGrid.hpp"

#include <QFileInfo>
#include <QTimer>
#include <cmath>
#include <limits>

using namespace qm;
using namespace qm::test;

namespace {

class LauncherTest : public WorkspacesTest {
protected:
    // Runs a launch to its end and returns the report.
    std::optional<WorkspaceLaunchReport> run(const WorkspaceProfile& profile, int timeoutMs = 6000)
    {
        // The launcher is local to this call, so the wait has to finish before it is destroyed. If
        // the callback has not come within timeoutMs, the result is empty, which is why callers
        // test the report before reading it.
        PlatformServices& platform = h.coordinator->platform();
        WorkspaceLauncher launcher(*platform.launcher, h.coordinator->windowTiler(), platform.screens.get(),
                                   h.coordinator->applicationNames(), h.coordinator->localization().locale(),
                                   h.home.path("home"));
        std::optional<WorkspaceLaunchReport> report;
        launcher.launch(profile, [&report](const WorkspaceLaunchReport& r) { report = r; });
        waitUntil([&] { return report.has_value(); }, timeoutMs);
        return report;
    }
    // Gives the frame of a fractional layout in bottom-left coordinates, within a visible area
    // that starts 30 above the bottom and is 870 high. The top-left quarter, for example, becomes
    // 500 by 500 cells of 1000, so x 0, y 465, width 720, height 435. Wrap it in x11() before
    // comparing it with frameOf(), which counts from the top.
    Rect expected(double x, double y, double w, double h) const
    {
        const TesselGridSelection cells = WorkspaceLayoutGrid::asTesselGridSelection(makeLayout("a", x, y, w, h), 1000);
        return TesselGridMath::targetFrame(cells, Rect{0, 30, 1440, 870}, GridCoordinateOrigin::bottomLeft, 0);
    }
};

// One conversion: the fractions and the resolution asked for, then the cells expected. A single
// total serves for columns and rows, since the grid is square.
struct GridCase {
    double x, y, w, h;
    std::int64_t resolution;
    std::int64_t col, row, colSpan, rowSpan, total;
};

} // namespace

TEST(WorkspaceLayoutGrid, FractionsBecomeCellsRoundedHalfAwayFromZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Positions and spans are multiplied by the resolution actually used, not the one asked for.
    // In the third case 4 is raised to 12, so 0.25 gives cell 3 and 0.5 a span of 6. In the
    // fourth, 0.125 * 12 = 1.5 gives 2 and 0.375 * 12 = 4.5 gives 5. A start of 1 would be cell
    // 1000, past the end, so it is held at 999 with one cell left. Not-a-number counts as 0.
    const GridCase cases[] = {
        {0.5, 0, 0.5, 1, 1000, 500, 0, 500, 1000, 1000},
        {1, 0, 1, 1, 1000, 999, 0, 1, 1000, 1000},        // the last thousandth
        {0.25, 0.25, 0.5, 0.5, 4, 3, 3, 6, 6, 12},        // at least a 12 × 12 grid
        {0.125, 0.375, 0.125, 0.125, 12, 2, 5, 2, 2, 12}, // exact halves go up
        {0.2, 0.2, 0, 0.1, 1000, 200, 200, 1, 100, 1000}, // a zero span is one cell
        {nan, 0, 0.5, 0.5, 1000, 0, 0, 500, 500, 1000},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.w << "," << c.h << " @" << c.resolution);
        const auto s = WorkspaceLayoutGrid::asTesselGridSelection(makeLayout("a", c.x, c.y, c.w, c.h), c.resolution);
        EXPECT_EQ(s, TesselGridSelection(c.col, c.row, c.colSpan, c.rowSpan, c.total, c.total));
    }
    // The way back must not divide by zero when a selection has no columns. Rows are still divided
    // normally: row 1 of 4 starts at 0.25.
    const auto fromNoColumns =
        WorkspaceLayoutGrid::fromSelection("a", TesselGridSelection(0, 1, 1, 1, 0, 4), std::uint32_t(7));
    EXPECT_EQ(fromNoColumns.x, 0);
    EXPECT_EQ(fromNoColumns.width, 1) << "as if there were one column";
    EXPECT_EQ(fromNoColumns.y, 0.25);
    EXPECT_EQ(fromNoColumns.displayID, 7u);
}

TEST_F(LauncherTest, ApplicationEntriesResolveToDesktopEntriesOrPrograms)
{
    make();
    const QString editor = installApp("org.example.Editor", "Editor");
    const QString outside = file("elsewhere/Tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\n");
    const DesktopEntryIndex& index = h.coordinator->platform().launcher->applications();
    struct Case {
        QString entry;
        std::optional<QString> bundleID;
        std::optional<QString> appURL;
        QString displayName;
    };
    // An identifier that is not installed keeps its bundleID but has no appURL, while a path that
    // leads nowhere has neither. The display name then falls back to the text after the last dot
    // or slash, hence "notinstalled" and "desktop".
    const Case cases[] = {
        {"  org.example.Editor \n", QString("org.example.Editor"), editor, "Editor"},
        {"com.example.notinstalled", QString("com.example.notinstalled"), std::nullopt, "notinstalled"},
        {editor, QString("org.example.Editor"), editor, "Editor"},
        {outside, QString("Tool"), outside, "Tool"},
        {"Tool.desktop", std::nullopt, std::nullopt, "desktop"}, // a bare file name is a path, never looked up here
        {"/nowhere/Missing.desktop", std::nullopt, std::nullopt, "desktop"},
        {"/usr/bin/true", std::nullopt, QString("/usr/bin/true"), "true"}, // a program, started as it is
        {"/etc/hostname", std::nullopt, std::nullopt, "hostname"},         // a file that is no program
        {"/usr/bin/true /srv/tool.py", std::nullopt, QString("/usr/bin/true"), "true tool.py"}, // a command
        {"/etc/hostname -v", std::nullopt, std::nullopt, "hostname -v"}, // a command of no program
    };
    // Commands are found by the full text of the entry, so only the two entries spelled exactly
    // like this have one.
    const QList<WorkspaceAppCommand> commands = {
        {"/usr/bin/true /srv/tool.py", {"/usr/bin/true", {"/srv/tool.py"}, "/srv"}},
        {"/etc/hostname -v", {"/etc/hostname", {"-v"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        const ResolvedAppInfo info =
            WorkspaceLauncher::resolveApp(c.entry, index, h.coordinator->applicationNames(),
                                          h.coordinator->localization().locale(), h.home.path("home"), commands);
        EXPECT_EQ(info.identifierOrPath, c.entry.trimmed());
        EXPECT_EQ(info.bundleID, c.bundleID);
        EXPECT_EQ(info.appURL, c.appURL);
        EXPECT_EQ(info.displayName, c.displayName);
        // A known command is handed back even when its program cannot be started: "/etc/hostname
        // -v" has no appURL but still carries its command.
        const auto command = std::find_if(commands.cbegin(), commands.cend(),
                                          [&](const WorkspaceAppCommand& known) { return known.app == c.entry; });
        EXPECT_EQ(info.command, command != commands.cend() ? std::optional(command->command) : std::nullopt);
    }
}

TEST_F(LauncherTest, AStartedProgramThatEndsWithNoWindowOfItShowingDidNotOpen)
{
    make();
    // The answer is fixed at construction, so a process made with true counts as ended from its
    // very start, whether or not a window follows.
    struct Process final : StartedProcess {
        explicit Process(bool ended) : ended(ended) { }
        bool hasEnded() const override { return ended; }
        bool ended;
    };
    // The path may be a symbolic link, so the real file is used, both in the commands and for the
    // window added below.
    const QString program = QFileInfo(QStringLiteral("/usr/bin/true")).canonicalFilePath();
    const WorkspaceAppCommand ends{"ends", {program, {"ends.py"}, "/srv"}};
    const WorkspaceAppCommand shows{"shows", {program, {"shows.py"}}};
    const WorkspaceAppCommand stays{"stays", {program, {"stays.py"}}};
    // Four starts, four outcomes: "ends" is over with no window, "shows" runs and gets a window,
    // "stays" runs without one, and the plain program is over but has a window. Only the first
    // counts as not opened. The processes are queued in the order of these entries, so changing
    // one list means changing the other.
    WorkspaceProfile profile = makeProfile("P", {ends.app, shows.app, stays.app, "/usr/bin/true"});
    profile.appCommands = {ends, shows, stays};
    // Each start hands back its process: the first ends, the others run on.
    for (bool ended : {true, false, false, true})
        h.launcher->addStartedProcess(std::make_shared<Process>(ended));
    // The timers fire while run() is waiting, so both windows appear after the launch has begun.
    QTimer::singleShot(300, [&] { addProgramWindow(30, shows.command.text()); });
    // A program that ended after its window showed (a hand-over to a process of its own).
    QTimer::singleShot(300, [&] { addProgramWindow(31, program); });
    const auto report = run(profile, 20000);
    ASSERT_TRUE(report);
    // Three of the four opened. The failed one is named after its program and script, not by its
    // entry text "ends".
    EXPECT_EQ(*report, (WorkspaceLaunchReport{3, 0, 0, 0, false, {"true ends.py"}}));
    EXPECT_EQ(h.launcher->startedCommands(), (QList<ProgramCommand>{ends.command, shows.command, stays.command}));
}

TEST_F(LauncherTest, AppsThenAddressesThenFilesEachCountedWhenOpened)
{
    make();
    installApp("org.example.Editor", "Editor");
    installApp("org.example.Running", "Running");
    // A window is what makes this application count as running. Its entry in the profile has
    // blanks around it, so the match also depends on trimming.
    addWindow(10, 200, "org.example.Running");
    const QString notes = file("home/notes.txt");
    const WorkspaceProfile profile =
        makeProfile("Mixed", {"org.example.Editor", "org.example.Missing", " org.example.Running ", "/usr/bin/true", " "},
                    {"example.com/docs", "  ", "smb://server/share", "file:///etc/passwd", "javascript://%0Aalert(1)",
                     "go?u=https://a.test", "myapp://open"},
                    {"~/notes.txt", "~/missing.txt", "   "});
    const auto report = run(profile);
    ASSERT_TRUE(report);
    // What could not be opened is named (blank entries are no entries), never counted.
    EXPECT_EQ(*report, (WorkspaceLaunchReport{3, 2, 1, 0, false,
                                              {"Missing", "smb://server/share", "file:///etc/passwd",
                                               "javascript://%0Aalert(1)", "go?u=https://a.test", "missing.txt"}}));
    EXPECT_EQ(h.launcher->launchedApplications(), (QStringList{"org.example.Editor", "/usr/bin/true"}));
    EXPECT_EQ(h.launcher->activatedApplications(), QStringList{"org.example.Running"})
        << "a running application is brought to the front, not started again";
    EXPECT_EQ(h.launcher->openedURLs(), (QList<QUrl>{QUrl("https://example.com/docs"), QUrl("myapp://open")}));
    EXPECT_EQ(h.launcher->openedFiles(), QStringList{notes});
}

TEST_F(LauncherTest, WithoutWindowControlTheLayoutsAreSkippedAndSaid)
{
    // Has to be set before make(), which sets up the desktop the launcher works on.
    accessibility = false;
    make();
    installApp("org.example.Editor", "Editor");
    addWindow(10, 200, "org.example.Editor");
    const QRect before = frameOf(10);
    const auto report =
        run(makeProfile("P", {"org.example.Editor"}, {}, {}, {makeLayout("org.example.Editor", 0, 0, 0.5, 1)}));
    ASSERT_TRUE(report);
    EXPECT_EQ(*report, (WorkspaceLaunchReport{1, 0, 0, 0, true}));
    EXPECT_EQ(frameOf(10), before);
    // Without layouts nothing was skipped, so the missing permission is not reported although it
    // is still missing.
    EXPECT_EQ(run(makeProfile("Q", {"org.example.Editor"}))->missingAccessibility, false);
}

TEST_F(LauncherTest, LayoutsPlaceTheirWindowsAlsoOnesThatAppearLater)
{
    make();
    addWindow(10, 200, "org.example.Editor");
    // The window does not exist when the launch begins, so the launcher has to keep looking for it
    // instead of giving up after one pass.
    QTimer::singleShot(450, [this] { addWindow(20, 300, "org.example.Late"); });
    const auto report = run(
        makeProfile("P", {}, {}, {},
                    {makeLayout("org.example.Editor", 0.5, 0, 0.5, 1), makeLayout("org.example.Late", 0, 0, 0.5, 0.5),
                     makeLayout("org.example.Editor", 100, 100, 500, 400)}));
    ASSERT_TRUE(report);
    // Layouts are counted, not windows: two of the three act on window 10. The profile lists no
    // applications, so layouts apply to running ones on their own.
    EXPECT_EQ(report->windowsTiled, 3);
    EXPECT_FALSE(report->missingAccessibility);
    EXPECT_EQ(frameOf(20), x11(expected(0, 0, 0.5, 0.5))) << "the top-left quarter of the visible frame";
    // Both layouts of one application act on its window; the absolute frame is
    // bottom-left global coordinates as stored, and one of them is last.
    const QRect right = x11(expected(0.5, 0, 0.5, 1));
    // Values far above 1 are taken as a frame, not as fractions. The screen is 900 high, so a
    // bottom edge at 100 and a height of 400 put the top at 900 - 500 = 400.
    const QRect absolute = x11(Rect{100, 100, 500, 400});
    EXPECT_TRUE(frameOf(10) == right || frameOf(10) == absolute);
    // expected() shares its arithmetic with the code under test, so one frame is also pinned to
    // plain numbers: 900 - (30 + 870) = 0 for the top.
    EXPECT_EQ(right, QRect(720, 0, 720, 870));
}

TEST_F(LauncherTest, AProgramsLayoutPlacesAWindowOfAProcessRunningIt)
{
    make();
    // The window belongs to the resolved file while the profile names /usr/bin/true, so the two
    // must match even where that path is a link.
    addProgramWindow(30, QFileInfo(QStringLiteral("/usr/bin/true")).canonicalFilePath());
    const auto report = run(makeProfile("P", {"/usr/bin/true"}, {}, {}, {makeLayout("/usr/bin/true", 0.5, 0, 0.5, 1)}));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->windowsTiled, 1);
    EXPECT_EQ(frameOf(30), x11(expected(0.5, 0, 0.5, 1)));
}

TEST_F(LauncherTest, AnUnknownDisplayFallsBackToTheMainScreen)
{
    make();
    h.screens->setScreens({ScreenInfo{"DP-1", QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 870)},
                           ScreenInfo{"HDMI-1", QRectF(1440, 0, 1000, 800), QRectF(1440, 0, 1000, 800)}});
    addWindow(10, 200, "org.example.Editor");
    WorkspaceWindowLayout onSecond = makeLayout("org.example.Editor", 0, 0, 1, 1);
    // The ID is computed from the screen by the tiler itself, so the layout carries the same value
    // the launcher will look for.
    onSecond.displayID = WindowTiler::displayID(h.screens->screens().at(1));
    ASSERT_EQ(run(makeProfile("P", {}, {}, {}, {onSecond}))->windowsTiled, 1);
    EXPECT_EQ(frameOf(10), QRect(1440, 0, 1000, 800));

    // The window is still on the second screen from the run before. Ending up on the first one
    // shows that the fallback is the main screen, not the screen the window happens to be on.
    WorkspaceWindowLayout unknown = makeLayout("org.example.Editor", 0, 0, 1, 1);
    unknown.displayID = 12345;
    ASSERT_EQ(run(makeProfile("P", {}, {}, {}, {unknown}))->windowsTiled, 1);
    EXPECT_EQ(frameOf(10), QRect(0, 0, 1440, 870));
}
