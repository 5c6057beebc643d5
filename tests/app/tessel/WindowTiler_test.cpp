/*
 * Exercises window choice, screen choice, frame writing and layout capture against a fake window
 * server. A test sets up windows, screens, running applications and the permission on a desk,
 * calls the tiler, and then reads its answer, the logged requests or the window's resulting frame.
 * Windows are placed in X11 coordinates, where y grows downwards, while the tiler's own frames
 * measure y from the bottom, so on the usual 1440 × 900 screen y becomes 900 − (y + height).
 * Table-driven tests build a new desk for each case, so no window or request carries over.
 */
#include "TesselDesk.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <variant>

namespace qm {
namespace {

using Request = FakeWindowServer::Request;
using test::screenAt;
using test::TesselDesk;

using test::editorPid;

[[maybe_unused]] QRectF documentFrame(const Rect& r) { return QRectF(r.x, r.y, r.width, r.height); }

// ---------------------------------------------------------------- choosing the window

struct WindowChoiceCase {
    const char* name;
    WindowRole activeRole;
    // Decides only for the role other: a standard, dialog or floating window qualifies at a fixed
    // size too.
    bool activeResizable;
    bool activeIsOurs; // the active window belongs to the application
    // Window 10 is the active one in each case; 12 is the fallback.
    std::optional<WindowID> expected;
};

TEST(WindowTiler, ChoosesTheActiveWindowElseTheTopmostQualifyingOne)
{
    const WindowChoiceCase cases[] = {
        {"active standard window", WindowRole::standard, false, true, 10},
        {"active dialog", WindowRole::dialog, false, true, 10},
        {"active utility window", WindowRole::floating, false, true, 10},
        {"active resizable dock-like window", WindowRole::other, true, true, 10},
        {"active window of another kind, fixed size", WindowRole::other, false, true, 12},
        {"active window of another application", WindowRole::standard, true, false, 12},
    };
    for (const WindowChoiceCase& c : cases) {
        TesselDesk desk;
        // Windows 11 and 13 have the role other and a fixed size, so 12 is the only qualifying
        // window besides the active one. Falling back to 12 proves that the search goes past 13,
        // which lies above it.
        desk.addWindow(11, editorPid, QRect(0, 0, 300, 300), WindowRole::other, QStringLiteral("Editor"), false);
        desk.addWindow(12, editorPid, QRect(0, 0, 300, 300), WindowRole::standard);
        desk.addWindow(13, editorPid, QRect(0, 0, 300, 300), WindowRole::other, QStringLiteral("Editor"), false);
        // In the last case this is a resizable standard window, so its owner is the only reason to
        // pass it over.
        desk.addWindow(10, c.activeIsOurs ? editorPid : 300, QRect(0, 0, 300, 300), c.activeRole,
                       QStringLiteral("Editor"), c.activeResizable);
        desk.windows.raise(13); // on top, but it does not qualify
        desk.windows.setActiveWindow(10);
        EXPECT_EQ(desk.tiler->focusedOrFirstWindow(desk.app(editorPid)), c.expected) << c.name;
    }
}

TEST(WindowTiler, NoQualifyingWindowOrAnEndedProcessGivesNoWindow)
{
    TesselDesk desk;
    desk.addWindow(1, editorPid, QRect(0, 0, 300, 300), WindowRole::other, QStringLiteral("Editor"), false);
    // Taken now and reused after the pid changes hands. The target must hold more than the pid, or
    // the later check would still find window 2.
    const TargetApplication editor = desk.app(editorPid);
    EXPECT_FALSE(desk.tiler->focusedOrFirstWindow(editor));
    // The target is named explicitly, so the refusal comes from the lack of a qualifying window,
    // not of an active one.
    EXPECT_FALSE(desk.tiler->tileFrontmostWindow(TesselGridSelection(0, 0, 1, 1, 2, 2), std::nullopt, 0, editor));

    desk.addWindow(2, editorPid, QRect(0, 0, 300, 300));
    EXPECT_EQ(desk.tiler->focusedOrFirstWindow(editor), WindowID{2});
    EXPECT_EQ(desk.tiler->focusedOrFirstWindow(editorPid), WindowID{2});
    desk.windows.setProcess(editorPid, 1); // the pid now belongs to someone else
    EXPECT_FALSE(desk.tiler->focusedOrFirstWindow(editor));
    desk.windows.endProcess(editorPid);
    EXPECT_FALSE(desk.tiler->focusedOrFirstWindow(editorPid));
}

// ---------------------------------------------------------------- applying a frame

struct ApplyCase {
    const char* name;
    Rect frame; // bottom-left coordinates on the 1440 × 900 screen
    bool applied;
    QRect x11; // what reaches the window when applied
};

// Width and height must be more than 10: exactly 10 is refused, 10.5 passes. A frame that passes
// is flipped to X11 and made whole by its edges. In the fraction case x 100.4 gives 100 and the
// right edge, 100.4 + 600.2 = 700.6, gives 701, hence a width of 601; rounding the width alone
// would give 600. Its y is 900 − (450 + 450) = 0.
TEST(WindowTiler, ApplyRefusesSmallUndefinedAndUncarriableFramesAndConvertsTheRest)
{
    // Comparisons with NaN are false, so a plain test for "too small" would let it through, and an
    // infinite height is not small either. Both have to be caught before the conversion to whole
    // numbers, which is undefined for them.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The X11 protocol carries positions and sizes in 16 bits, so a width of 1e9 or an x of −1e7
    // cannot be sent at all.
    const ApplyCase cases[] = {
        {"10 wide", {0, 0, 10, 500}, false, {}},
        {"10 high", {0, 0, 500, 10}, false, {}},
        {"10.5 wide", {0, 0, 10.5, 500}, true, {0, 400, 11, 500}},
        {"bottom-left quarter", {0, 0, 720, 450}, true, {0, 450, 720, 450}},
        {"top half with a fraction", {100.4, 450, 600.2, 450}, true, {100, 0, 601, 450}},
        {"NaN x", {nan, 0, 500, 500}, false, {}},
        {"NaN width", {0, 0, nan, 500}, false, {}},
        {"infinite height", {0, 0, 500, inf}, false, {}},
        {"negative infinity y", {0, -inf, 500, 500}, false, {}},
        {"wider than X11 can carry", {0, 0, 1e9, 500}, false, {}},
        {"far beyond X11 coordinates", {-1e7, 0, 500, 500}, false, {}},
    };
    for (const ApplyCase& c : cases) {
        TesselDesk desk;
        desk.addWindow(1, editorPid, QRect(50, 50, 300, 300));
        EXPECT_EQ(desk.tiler->applyBottomLeftFrame(c.frame, 1), c.applied) << c.name;
        if (!c.applied) {
            // The refusal has to come before the first request, so that the window keeps its old
            // place and size.
            EXPECT_TRUE(desk.windows.requests().empty()) << c.name;
            continue;
        }
        // The order is size, position, size: the size is written again once the window stands in
        // its new place. Each entry uses one half of the rectangle, so size requests have their
        // origin at 0, 0 and position requests a default QSize. Comparing the whole log also
        // proves that an ordinary window gets no restore request.
        const std::vector<FakeWindowServer::LoggedRequest> expected = {
            {Request::size, 1, QRect(QPoint(0, 0), c.x11.size()), true},
            {Request::position, 1, QRect(c.x11.topLeft(), QSize()), true},
            {Request::size, 1, QRect(QPoint(0, 0), c.x11.size()), true},
        };
        EXPECT_EQ(desk.windows.requests(), expected) << c.name;
        EXPECT_EQ(desk.windows.window(1)->frame, c.x11) << c.name;
    }
}

struct PartialCase {
    const char* name;
    // Refusal is by kind of request, so this covers both size writes at once.
    bool sizeRefused;
    bool positionRefused;
    bool result;
};

// One accepted write is enough for success, so a true result does not promise the requested frame:
// with the sizes refused, the window has only moved.
TEST(WindowTiler, ApplySucceedsWhenAnyOfTheThreeWritesIsTaken)
{
    const PartialCase cases[] = {
        {"all taken", false, false, true},
        {"only the position", true, false, true},
        {"only the sizes", false, true, true},
        {"none", true, true, false},
    };
    for (const PartialCase& c : cases) {
        TesselDesk desk;
        desk.addWindow(1, editorPid, QRect(50, 50, 300, 300));
        desk.windows.refuse(Request::size, c.sizeRefused);
        desk.windows.refuse(Request::position, c.positionRefused);
        EXPECT_EQ(desk.tiler->applyBottomLeftFrame(Rect{0, 0, 720, 900}, 1), c.result) << c.name;
        // Refused requests are logged too, and a refusal does not cut the sequence short, so even
        // the last case has three entries.
        EXPECT_EQ(desk.windows.requests().size(), 3u) << c.name;
    }
}

TEST(WindowTiler, MinimisedAndMaximisedWindowsAreRestoredBeforeTheMove)
{
    TesselDesk desk;
    desk.addWindow(1, editorPid, QRect(0, 0, 1440, 900));
    desk.windows.window(1)->description.minimized = true;
    desk.windows.window(1)->description.maximized = true;
    ASSERT_TRUE(desk.tiler->applyBottomLeftFrame(Rect{0, 0, 720, 900}, 1));
    const auto& log = desk.windows.requests();
    // Two restores plus the three frame writes. The assertion ends the test before a shorter log
    // is indexed.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].kind, Request::restoreMinimized);
    EXPECT_EQ(log[1].kind, Request::leaveMaximized);
    EXPECT_EQ(log[2].kind, Request::size);
    EXPECT_FALSE(desk.windows.window(1)->description.minimized);
    EXPECT_FALSE(desk.windows.window(1)->description.maximized);

    // A full-screen window leaves full screen; a refused restore does not stop the move.
    TesselDesk other;
    // Full screen is left through the same leaveMaximized request as the maximised state. The
    // refused restore still stands in the log as entry 0, so leaveMaximized is entry 1 and the
    // total is again 1 + 1 + 3 = 5.
    other.addWindow(1, editorPid, QRect(0, 0, 1440, 900));
    other.windows.window(1)->description.fullScreen = true;
    other.windows.window(1)->description.minimized = true;
    other.windows.refuse(Request::restoreMinimized);
    EXPECT_TRUE(other.tiler->applyBottomLeftFrame(Rect{0, 0, 720, 900}, 1));
    EXPECT_EQ(other.windows.requests()[1].kind, Request::leaveMaximized);
    EXPECT_EQ(other.windows.requests().size(), 5u);
}

TEST(WindowTiler, ApplyToAWindowThatIsGoneWritesNothing)
{
    TesselDesk desk;
    // The frame itself is acceptable, so the unknown window is the only reason to refuse.
    EXPECT_FALSE(desk.tiler->applyBottomLeftFrame(Rect{0, 0, 720, 900}, 77));
    EXPECT_TRUE(desk.windows.requests().empty());
}

// ---------------------------------------------------------------- frames and screens

TEST(WindowTiler, FramesAreReadInDocumentCoordinatesWithA900PointFallback)
{
    TesselDesk desk;
    desk.addWindow(1, editorPid, QRect(100, 50, 400, 300));
    // The window's lower edge is at X11 y 50 + 300 = 350, which is 900 − 350 = 550 above the
    // bottom.
    EXPECT_EQ(desk.tiler->bottomLeftFrame(1), (Rect{100, 550, 400, 300}));
    desk.windows.setFrameUnreadable(1, true);
    // An unreadable frame gives no value rather than an empty rectangle, so callers must check
    // before using it.
    EXPECT_FALSE(desk.tiler->bottomLeftFrame(1));
    desk.windows.setFrameUnreadable(1, false);

    desk.screens.setScreens({});
    // With no screen to measure, the flip uses a height of 900, hence 550 again.
    EXPECT_EQ(desk.tiler->bottomLeftFrame(1), (Rect{100, 550, 400, 300}));
    desk.screens.setScreens({screenAt(QStringLiteral("A"), QRectF(0, 0, 1000, 700))});
    // Now 700 − 350 = 350: the screen height follows the current screens and is not kept from an
    // earlier call.
    EXPECT_EQ(desk.tiler->bottomLeftFrame(1), (Rect{100, 350, 400, 300}));
}

struct ScreenCase {
    const char* name;
    QRect x11Window; // left screen 1440 × 900; right screen 1440 × 300, beside its bottom
    // Lies on the screen that is not expected, except where the pointer itself has to decide, so
    // consulting it too early makes a case fail.
    QPointF cursor;
    QString expected;
};

TEST(WindowTiler, ResolvedScreenTakesTheCentreThenTheLargestOverlapThenThePointer)
{
    // First case: the centre (1450, 700) is on the right screen, although the left holds 440 × 400
    // = 176000 of the area against 460 × 300 = 138000. Third case: the centre (1800, 500) is above
    // the right screen, which starts at y 600, so area decides, 140 × 400 = 56000 on the left
    // against 860 × 100 = 86000 on the right. Fourth case: 300 × 700 and 700 × 300 are both
    // 210000, and the first screen in the list keeps the tie.
    const ScreenCase cases[] = {
        {"centre on the right screen, most area on the left", QRect(1000, 500, 900, 400), {10, 890}, "right"},
        {"wholly on the left", QRect(100, 100, 400, 300), {2000, 890}, "left"},
        {"centre on no screen, more on the right", QRect(1300, 300, 1000, 400), {10, 890}, "right"},
        {"centre on no screen, equal overlaps", QRect(1140, 200, 1000, 700), {2000, 890}, "left"},
        {"entirely off every screen", QRect(5000, 5000, 300, 300), {2000, 890}, "right"},
        {"centre exactly on the shared edge", QRect(1340, 700, 200, 100), {10, 890}, "right"},
    };
    for (const ScreenCase& c : cases) {
        TesselDesk desk;
        // List order matters for ties. In the last case the centre (1440, 750) is on the shared
        // edge, which belongs to the right screen; the overlaps there are equal, 100 × 100 each,
        // and would have chosen the left.
        desk.screens.setScreens({screenAt(QStringLiteral("left"), QRectF(0, 0, 1440, 900)),
                                 screenAt(QStringLiteral("right"), QRectF(1440, 600, 1440, 300))});
        desk.screens.setCursorLocation(c.cursor);
        desk.addWindow(1, editorPid, c.x11Window);
        const auto screen = desk.tiler->resolvedScreen(desk.app(editorPid));
        ASSERT_TRUE(screen) << c.name;
        EXPECT_EQ(screen->name, c.expected) << c.name;
    }
}

TEST(WindowTiler, ResolvedScreenFallsBackWithoutAnApplicationOrThePermission)
{
    TesselDesk desk;
    desk.screens.setScreens({screenAt(QStringLiteral("left"), QRectF(0, 0, 1440, 900)),
                             screenAt(QStringLiteral("right"), QRectF(1440, 0, 1440, 900))});
    desk.addWindow(1, editorPid, QRect(100, 100, 400, 300));
    // The pointer is on the right and the window on the left, so the answer tells which of the two
    // was used.
    desk.screens.setCursorLocation({2000, 300});
    EXPECT_EQ(desk.tiler->resolvedScreen(std::nullopt)->name, QStringLiteral("right"));
    desk.probe.setAccessibility(PermissionStatus{false, QStringLiteral("no")});
    // Without the permission the window's position does not count, even though an application is
    // given.
    EXPECT_EQ(desk.tiler->resolvedScreen(desk.app(editorPid))->name, QStringLiteral("right"));
    // Pointer off every screen: the main screen.
    desk.screens.setCursorLocation({-50, -50});
    // Index 1 makes the main screen differ from the first in the list, so simply taking the first
    // would fail.
    desk.screens.setMainScreenIndex(1);
    EXPECT_EQ(desk.tiler->resolvedScreen(std::nullopt)->name, QStringLiteral("right"));
    desk.screens.setScreens({});
    // With no screens the result is empty, so callers must test it before use.
    EXPECT_FALSE(desk.tiler->resolvedScreen(std::nullopt));
}

// ---------------------------------------------------------------- tiling

struct TileCase {
    const char* name;
    std::variant<TesselGridSelection, TesselFreeformSelection> selection;
    double gap;
    Rect expected; // bottom-left coordinates
};

TEST(WindowTiler, TilesTheTargetWindowOntoItsScreensVisibleFrame)
{
    // Grid arguments are column, row, columns covered, rows covered, then the grid's columns and
    // rows. Row 0 is at the top, so the first two of four rows give y 450 in bottom-left
    // coordinates. The gap is kept in full at the screen's edges and by half at an inner edge: the
    // right half with a gap of 10 starts at 720 + 5 = 725, is 720 − 5 − 10 = 705 wide and 900 − 20
    // = 880 high.
    const TileCase cases[] = {
        {"centre 70 %", TesselFreeformSelection(0.15, 0.05, 0.7, 0.9), 0, {216, 45, 1008, 810}},
        {"left half", TesselGridSelection(0, 0, 3, 4, 6, 4), 0, {0, 0, 720, 900}},
        {"top half", TesselGridSelection(0, 0, 6, 2, 6, 4), 0, {0, 450, 1440, 450}},
        {"right half with a gap", TesselGridSelection(3, 0, 3, 4, 6, 4), 10, {725, 10, 705, 880}},
    };
    for (const TileCase& c : cases) {
        TesselDesk desk;
        desk.addWindow(1, editorPid, QRect(10, 10, 300, 300));
        desk.windows.setActiveWindow(1);
        // The generic lambda is instantiated for both selection types, so each case passes its own
        // type on. No target is given, so the active window is the one tiled.
        const bool ok = std::visit(
            [&](const auto& selection) { return desk.tiler->tileFrontmostWindow(selection, std::nullopt, c.gap); },
            c.selection);
        ASSERT_TRUE(ok) << c.name;
        EXPECT_EQ(desk.tiler->bottomLeftFrame(1), c.expected) << c.name;
    }
}

TEST(WindowTiler, TilesOnTheVisibleFrameOfTheGivenScreen)
{
    TesselDesk desk;
    // Level with the bottom of the left screen, a dock of 30 along its bottom.
    const ScreenInfo right =
        screenAt(QStringLiteral("right"), QRectF(1440, 100, 1280, 800), QRectF(1440, 100, 1280, 770));
    desk.screens.setScreens({screenAt(QStringLiteral("left"), QRectF(0, 0, 1440, 900)), right});
    desk.addWindow(1, editorPid, QRect(10, 10, 300, 300));
    // The visible frame runs from X11 y 100 to 870, which is 30 to 800 from the bottom. The
    // top-left quarter is 1280 / 2 = 640 wide and 770 / 2 = 385 high, and starts at 30 + 385 =
    // 415. The window stands on the left screen beforehand, so the given screen takes precedence
    // over the window's own.
    ASSERT_TRUE(desk.tiler->tileWindowForPID(editorPid, TesselGridSelection(0, 0, 1, 1, 2, 2), right, 0));
    EXPECT_EQ(desk.tiler->bottomLeftFrame(1), (Rect{1440, 415, 640, 385}));
    EXPECT_FALSE(desk.tiler->tileWindowForPID(4242, TesselGridSelection(0, 0, 1, 1, 2, 2), right, 0));
}

TEST(WindowTiler, TilingNeedsThePermissionAndATarget)
{
    TesselDesk desk;
    desk.addWindow(1, editorPid, QRect(10, 10, 300, 300));
    const TesselGridSelection half(0, 0, 1, 1, 2, 1);
    EXPECT_FALSE(desk.tiler->tileFrontmostWindow(half, std::nullopt, 0)); // nothing active
    desk.windows.setActiveWindow(1);
    // The window is active by now, so the permission is the only thing missing.
    desk.probe.setAccessibility(PermissionStatus{false, QStringLiteral("no")});
    EXPECT_FALSE(desk.tiler->tileFrontmostWindow(half, std::nullopt, 0));
    EXPECT_FALSE(desk.tiler->hasResizableWindow(desk.app(editorPid)));
    EXPECT_TRUE(desk.windows.requests().empty());
    // Granting the permission is enough for the same tiler to work, so an earlier refusal must not
    // be remembered.
    desk.probe.setAccessibility(PermissionStatus{true, {}});
    EXPECT_TRUE(desk.tiler->hasResizableWindow(desk.app(editorPid)));
    EXPECT_FALSE(desk.tiler->hasResizableWindow(std::nullopt));
    EXPECT_TRUE(desk.tiler->tileFrontmostWindow(half, std::nullopt, 0));
}

TEST(WindowTiler, ByApplicationIDOnlyTheFirstRunningInstanceIsTried)
{
    TesselDesk desk;
    // The first instance has only a fixed-size palette; the second a normal window.
    desk.addWindow(1, 200, QRect(0, 0, 100, 100), WindowRole::other, QStringLiteral("Term"), false);
    desk.addWindow(2, 201, QRect(0, 0, 300, 300), WindowRole::standard, QStringLiteral("Term"));
    // The launcher lists pid 200 alone, although 201 has a window under the same name that could
    // be tiled. The refusal below shows that the tiler does not move on to 201.
    desk.launcher.setRunning({RunningApplication{QStringLiteral("org.example.Term"), QStringLiteral("Term"), 200}});
    // One cell in a grid of one cell: the whole visible frame.
    const TesselGridSelection all(0, 0, 1, 1, 1, 1);
    EXPECT_FALSE(desk.tiler->tileWindowForApplicationID(QStringLiteral("org.example.Term"), all, std::nullopt, 0));
    EXPECT_FALSE(desk.tiler->tileWindowForApplicationID(QStringLiteral("org.example.None"), all, std::nullopt, 0));
    EXPECT_TRUE(desk.windows.requests().empty());

    // Once the first instance has a window of its own, that one is tiled.
    desk.addWindow(3, 200, QRect(0, 0, 300, 300), WindowRole::standard, QStringLiteral("Term"));
    EXPECT_TRUE(desk.tiler->tileWindowForApplicationID(QStringLiteral("org.example.Term"), all, std::nullopt, 0));
    EXPECT_EQ(desk.windows.window(3)->frame, QRect(0, 0, 1440, 900));
    EXPECT_EQ(desk.windows.window(2)->frame, QRect(0, 0, 300, 300));
}

// ---------------------------------------------------------------- capture

TEST(WindowTiler, RunningApplicationsTakeTheWorkspaceNames)
{
    TesselDesk desk;
    desk.addWindow(1, 200, QRect(0, 0, 300, 300), WindowRole::standard, QStringLiteral("XTerm"));
    desk.addWindow(2, 201, QRect(0, 0, 300, 300), WindowRole::standard, QStringLiteral("XTerm"));
    desk.addWindow(3, 200, QRect(0, 0, 300, 300), WindowRole::dialog, QStringLiteral("XTerm"));
    desk.addWindow(4, 300, QRect(0, 0, 300, 300), WindowRole::standard, QStringLiteral("Unlisted"));
    desk.addWindow(5, TesselDesk::ownPid, QRect(0, 0, 300, 300), WindowRole::standard, QStringLiteral("Quillmoor"));
    // Only pid 200 has an entry. 201 takes over the ID and name of 200, whose windows bear the
    // same name, while 300 matches nothing and keeps the name from its window.
    desk.launcher.setRunning({RunningApplication{QStringLiteral("xterm"), QStringLiteral("XTerm Terminal"), 200}});
    const auto apps = desk.tiler->runningApplications();
    // Five windows make three applications: 200 owns two of them, and our own process is left out.
    ASSERT_EQ(apps.size(), 3);
    EXPECT_EQ(apps[0].process.pid, 200);
    EXPECT_EQ(apps[0].applicationID, QStringLiteral("xterm"));
    EXPECT_EQ(apps[1].process.pid, 201); // a second instance shares the first one's entry
    EXPECT_EQ(apps[1].applicationID, QStringLiteral("xterm"));
    EXPECT_EQ(apps[1].name, QStringLiteral("XTerm Terminal"));
    EXPECT_EQ(apps[2].applicationID, QStringLiteral("Unlisted"));
    EXPECT_EQ(desk.tiler->named(desk.app(300)).name, QStringLiteral("Unlisted"));
}

struct CaptureCase {
    const char* name;
    QRect x11Window;
    // When false, the four fractions below are not looked at.
    bool captured;
    double x, y, width, height;
};

TEST(WindowTiler, CaptureRecordsFractionsOfTheVisibleFrame)
{
    // Visible frame: the screen less a 100-point strip at the bottom (X11 y 800…900).
    const CaptureCase cases[] = {
        {"79 wide", QRect(0, 0, 79, 600), false, 0, 0, 0, 0},
        {"80 × 80", QRect(0, 0, 80, 80), true, 0, 0, 80.0 / 1440, 0.1},
        {"right half", QRect(720, 0, 720, 800), true, 0.5, 0, 0.5, 1},
        {"above the top", QRect(144, -50, 288, 400), true, 0.1, 0, 0.2, 0.5},
        {"off every screen", QRect(5000, 5000, 300, 300), true, 1, 1, 0.05, 0.05},
        {"larger than the screen", QRect(-10, -10, 3000, 3000), true, 0, 0, 1, 1},
    };
    for (const CaptureCase& c : cases) {
        TesselDesk desk;
        desk.screens.setScreens({screenAt(QStringLiteral("DP-1"), QRectF(0, 0, 1440, 900), QRectF(0, 100, 1440, 800))});
        desk.addWindow(1, editorPid, c.x11Window);
        desk.launcher.setRunning({RunningApplication{"Editor", "Editor", editorPid, "/opt/editor/editor"}});
        const auto layouts = desk.tiler->captureCurrentWindowLayouts().layouts;
        // Ends the test before first() can be called on an empty list.
        ASSERT_EQ(layouts.size(), c.captured ? 1 : 0) << c.name;
        if (!c.captured) {
            continue;
        }
        const WorkspaceWindowLayout& l = layouts.first();
        // The layout is keyed by the path of the executable, not by the application ID, which is
        // Editor here.
        EXPECT_EQ(l.appBundleID, QStringLiteral("/opt/editor/editor")) << c.name;
        // Fractions such as 80 / 1440 have no exact binary form, hence the tolerance.
        EXPECT_NEAR(l.x, c.x, 1e-9) << c.name;
        EXPECT_NEAR(l.y, c.y, 1e-9) << c.name;
        EXPECT_NEAR(l.width, c.width, 1e-9) << c.name;
        EXPECT_NEAR(l.height, c.height, 1e-9) << c.name;
        EXPECT_EQ(l.displayID, WindowTiler::displayID(desk.screens.screens().first())) << c.name;
    }
}

TEST(WindowTiler, CaptureListsEveryApplicationOnceInListOrderAndLeavesUsOut)
{
    TesselDesk desk;
    // B has the higher pid and the later name yet comes first, so the result is sorted by neither.
    // Its second window adds no second layout.
    desk.addWindow(1, 300, QRect(0, 0, 400, 400), WindowRole::standard, QStringLiteral("B"));
    desk.addWindow(2, 200, QRect(0, 0, 400, 400), WindowRole::standard, QStringLiteral("A"));
    desk.addWindow(3, 300, QRect(0, 0, 400, 400), WindowRole::standard, QStringLiteral("B"));
    desk.addWindow(4, TesselDesk::ownPid, QRect(0, 0, 400, 400), WindowRole::standard, QStringLiteral("Quillmoor"));
    // At 400 × 400 this is large enough to record, so size is not what leaves it out.
    desk.addWindow(5, 400, QRect(0, 0, 400, 400), WindowRole::other, QStringLiteral("Dock"), false);
    // Our own process has an entry with a path as well, so it is not missing from the result for
    // lack of data.
    desk.launcher.setRunning({RunningApplication{"B", "B", 300, "/opt/b"}, RunningApplication{"A", "A", 200, "/opt/a"},
                              RunningApplication{"Quillmoor", "Quillmoor", TesselDesk::ownPid, "/opt/quillmoor"},
                              RunningApplication{"Dock", "Dock", 400, "/opt/dock"}});
    const auto layouts = desk.tiler->captureCurrentWindowLayouts().layouts;
    ASSERT_EQ(layouts.size(), 2);
    EXPECT_EQ(layouts[0].appBundleID, QStringLiteral("/opt/b"));
    EXPECT_EQ(layouts[1].appBundleID, QStringLiteral("/opt/a"));

    desk.probe.setAccessibility(PermissionStatus{false, QStringLiteral("no")});
    // The list alone does not tell this from a desk with nothing to record.
    EXPECT_TRUE(desk.tiler->captureCurrentWindowLayouts().layouts.isEmpty());
}

TEST(WindowTiler, DisplayNumbersAreStableAndNeedAName)
{
    const ScreenInfo a = screenAt(QStringLiteral("HDMI-1"), QRectF(0, 0, 10, 10));
    // Two calls in one run would also agree with a hash seeded per process, as qHash is for
    // strings; the fixed value below rules that out.
    EXPECT_EQ(WindowTiler::displayID(a), WindowTiler::displayID(a));
    // Fixed for good: stored workspace layouts refer to displays by this number.
    EXPECT_EQ(WindowTiler::displayID(a), std::optional<std::uint32_t>(0x1d804bc5u));
    EXPECT_NE(WindowTiler::displayID(a), WindowTiler::displayID(screenAt(QStringLiteral("HDMI-2"), {})));
    EXPECT_FALSE(WindowTiler::displayID(screenAt(QString(), {})));
}

} // namespace
} // namespace qm
