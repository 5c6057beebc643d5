/*
 * Moves real windows through WindowTiler on a live X11 desktop and checks where they end up. A
 * test that needs a window starts one as a separate process, asks the tiler for a range, and reads
 * the outcome back through OtherClient instead of relying on the tiler's return value alone.
 * Expected frames are computed from TesselGridMath and the current screen, so no screen size is
 * written into the tests. The window manager acts on requests in its own time, so a step whose
 * effect the next one needs is waited for with waitUntil.
 */
#include "app/App/TargetAppTracker.hpp"
#include "app/App/WindowTiler.hpp"
#include "core/Engines/TesselGridMath.hpp"
#include "platform/x11/X11DesktopLauncher.hpp"
#include "platform/x11/X11PermissionProbe.hpp"
#include "platform/x11/X11Screens.hpp"
#include "platform/x11/X11WindowServer.hpp"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <variant>

// Xlib last: its macros clash with Qt names.
#include "TesselE2E.hpp"

namespace qm::e2e {
namespace {

// Holds one set of X11 services per test, shared by pointer between the launcher, the tracker and
// the tiler.
class WindowTilerOnX11 : public ::testing::Test {
protected:
    // The pointers taken here are to members declared above tracker and tiler. Members are built
    // in declaration order and destroyed in reverse, so keep those two last.
    WindowTilerOnX11() : tracker(&windows), tiler(&windows, &screens, &probe, &tracker, &launcher) { }

    // The frame `selection` should give on the window's screen, as X11 sees it.
    template <typename Selection> QRect expectedFrame(const Selection& selection, double gap, int screenIndex = 0)
    {
        const ScreenInfo screen = screens.screens().at(screenIndex);
        // The range is laid out in bottom-left coordinates and only then turned into X11's
        // top-left ones by expectedX11(). The result follows TesselGridMath, so a change in that
        // arithmetic moves this expectation too.
        const Rect frame = TesselGridMath::targetFrame(selection, tiler.bottomLeftVisibleFrame(screen),
                                                       GridCoordinateOrigin::bottomLeft, gap);
        return expectedX11(screens.geometry(), frame);
    }

    // Waits until the frame including decorations equals `expected` to the pixel. On a timeout it
    // records a non-fatal failure with both rectangles and returns false, so the caller's own
    // check can add its context.
    bool frameBecomes(Window window, const QRect& expected)
    {
        if (waitUntil([&] { return outerFrame(x, window) == expected; })) {
            return true;
        }
        // Read afresh after the wait, so the message shows where the window finally stood.
        const QRect got = outerFrame(x, window);
        ADD_FAILURE() << "expected " << expected.x() << "," << expected.y() << " " << expected.width() << "x"
                      << expected.height() << ", got " << got.x() << "," << got.y() << " " << got.width() << "x"
                      << got.height();
        return false;
    }

    OtherClient x;
    X11WindowServer windows;
    X11Screens screens;
    X11PermissionProbe probe;
    // No application folders: the test windows are programs without an entry.
    X11DesktopLauncher launcher{std::make_shared<DesktopEntryIndex>(QStringList{}), &windows};
    TargetAppTracker tracker;
    WindowTiler tiler;
};

// The panel's strut has to come off the bottom only: a screen 1080 pixels high leaves a visible
// frame of 1050 with the same origin and width.
TEST_F(WindowTilerOnX11, TheDesktopCountsAsGrantedAndTheStrutShrinksTheVisibleFrame)
{
    ASSERT_TRUE(tiler.isAccessibilityGranted()) << probe.accessibility().reason.toStdString();
    const ScreenInfo screen = screens.screens().first();
    // tint2 takes 30 pixels along the bottom edge.
    EXPECT_EQ(screen.visibleFrame,
              QRectF(screen.frame.x(), screen.frame.y(), screen.frame.width(), screen.frame.height() - 30));
}

TEST_F(WindowTilerOnX11, DescribesATestWindowAndItsProcess)
{
    TestWindow window(x, QStringLiteral("QmTileA"));
    ASSERT_TRUE(window.isValid());
    const auto d = windows.describe(window.window());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->pid, window.pid());
    EXPECT_EQ(d->wmClass, QStringLiteral("QmTileA"));
    // The test client sets its instance name to the class in lower case, so QmTileA gives qmtilea.
    EXPECT_EQ(d->wmInstance, QStringLiteral("qmtilea"));
    EXPECT_EQ(d->role, WindowRole::standard);
    EXPECT_TRUE(d->resizable);
    EXPECT_FALSE(d->minimized);
    // Both sides add the decorations to the client area, one through the window server and one
    // through the other client.
    EXPECT_EQ(windows.outerFrame(window.window()), outerFrame(x, window.window()));
    EXPECT_TRUE(windows.clientWindows().contains(window.window()));
    EXPECT_TRUE(windows.identify(window.pid()));
    // An id that belongs to no window must give an empty result.
    EXPECT_FALSE(windows.describe(0x7ffffff));
}

// The variant lets grid and freeform ranges share one table; std::visit hands the concrete type to
// the templated calls.
struct E2ETileCase {
    const char* name;
    std::variant<TesselGridSelection, TesselFreeformSelection> selection;
    double gap;
};

// One window goes through the ranges in turn, so each case starts from the frame the previous one
// left.
TEST_F(WindowTilerOnX11, TilesTheActiveWindowExactlyOntoTheVisibleFrame)
{
    TestWindow window(x, QStringLiteral("QmTileB"));
    ASSERT_TRUE(window.isValid());
    activate(x, window.window());
    // No target is passed to the tiler below, so the test window must already be the active one.
    ASSERT_TRUE(waitUntil([&] { return windows.activeWindow() == window.window(); }));

    // Grid values are first column, first row, columns, rows, then the grid's size. Cells count
    // from zero at the top left: (1, 1, 3, 2, 8, 6) covers the second to fourth columns and the
    // second and third rows.
    const E2ETileCase cases[] = {
        {"left half", TesselGridSelection(0, 0, 3, 4, 6, 4), 0},
        {"right half", TesselGridSelection(3, 0, 3, 4, 6, 4), 0},
        {"top half", TesselGridSelection(0, 0, 6, 2, 6, 4), 0},
        {"bottom half", TesselGridSelection(0, 2, 6, 2, 6, 4), 0},
        {"maximise", TesselGridSelection(0, 0, 6, 4, 6, 4), 0},
        {"centre 70 %", TesselFreeformSelection(0.15, 0.05, 0.7, 0.9), 0},
        {"cells 2–4 × 2–3 of 8 × 6 with a gap of 8", TesselGridSelection(1, 1, 3, 2, 8, 6), 8},
        {"free range with a gap of 20", TesselFreeformSelection(0.5, 0.25, 0.5, 0.75), 20},
    };
    for (const E2ETileCase& c : cases) {
        const bool ok =
            std::visit([&](const auto& s) { return tiler.tileFrontmostWindow(s, std::nullopt, c.gap); }, c.selection);
        // Fatal, because a refused request would leave nothing to compare; a wrong frame below
        // lets the other cases run.
        ASSERT_TRUE(ok) << c.name;
        const QRect expected = std::visit([&](const auto& s) { return expectedFrame(s, c.gap); }, c.selection);
        EXPECT_TRUE(frameBecomes(window.window(), expected))
            << c.name << ": expected " << expected.x() << "," << expected.y() << " " << expected.width() << "×"
            << expected.height() << ", got " << outerFrame(x, window.window()).x() << ","
            << outerFrame(x, window.window()).y() << " " << outerFrame(x, window.window()).width() << "×"
            << outerFrame(x, window.window()).height();
    }
}

// The state must be seen as hidden first, otherwise the checks for its removal could pass without
// any restoring.
TEST_F(WindowTilerOnX11, AMinimisedWindowIsRestoredAndTiled)
{
    TestWindow window(x, QStringLiteral("QmTileC"));
    ASSERT_TRUE(window.isValid());
    minimize(x, window.window());
    ASSERT_TRUE(waitUntil([&] { return hasState(x, window.window(), "_NET_WM_STATE_HIDDEN"); }));
    const auto app = windows.identify(window.pid());
    ASSERT_TRUE(app);
    const TesselGridSelection leftHalf(0, 0, 1, 1, 2, 1);
    // The application is named explicitly from its process id, since a minimised window is not the
    // active one to be found.
    ASSERT_TRUE(tiler.tileFrontmostWindow(leftHalf, std::nullopt, 0, TargetApplication{*app, {}, {}}));
    EXPECT_TRUE(waitUntil([&] { return !hasState(x, window.window(), "_NET_WM_STATE_HIDDEN"); }));
    EXPECT_TRUE(waitUntil([&] { return x.isViewable(window.window()); }));
    EXPECT_TRUE(frameBecomes(window.window(), expectedFrame(leftHalf, 0)));
}

// Tiles a window out of the maximised state, which must be gone afterwards in both directions.
TEST_F(WindowTilerOnX11, AMaximisedWindowLeavesTheStateAndIsTiled)
{
    TestWindow window(x, QStringLiteral("QmTileD"));
    ASSERT_TRUE(window.isValid());
    maximize(x, window.window());
    ASSERT_TRUE(waitUntil([&] { return hasState(x, window.window(), "_NET_WM_STATE_MAXIMIZED_VERT"); }));
    const auto app = windows.identify(window.pid());
    ASSERT_TRUE(app);
    // Column 1, row 1 of a 2 × 2 grid is the bottom right quarter.
    const TesselGridSelection bottomRight(1, 1, 1, 1, 2, 2);
    ASSERT_TRUE(tiler.tileFrontmostWindow(bottomRight, std::nullopt, 0, TargetApplication{*app, {}, {}}));
    EXPECT_TRUE(frameBecomes(window.window(), expectedFrame(bottomRight, 0)));
    // Read once without waiting, after the frame has already reached its target.
    EXPECT_FALSE(hasState(x, window.window(), "_NET_WM_STATE_MAXIMIZED_VERT"));
    EXPECT_FALSE(hasState(x, window.window(), "_NET_WM_STATE_MAXIMIZED_HORZ"));
}

// Follows two activations, resolves the second window as the target, then captures the layouts of
// the open windows.
TEST_F(WindowTilerOnX11, TheTrackerFollowsActivationsAndTheTilerFindsTheWindow)
{
    TestWindow first(x, QStringLiteral("QmTileE"));
    TestWindow second(x, QStringLiteral("QmTileF"));
    ASSERT_TRUE(first.isValid() && second.isValid());
    // Started after both windows are up and before the first activation, so the tracker observes
    // both switches.
    tracker.startObserving();
    // Each activation waits until its window holds the keyboard: a slow client that took
    // its focus late would otherwise take it back from the next one.
    activate(x, first.window());
    ASSERT_TRUE(waitUntil([&] {
        const auto& last = tracker.lastExternalApplication();
        return last && last->process.pid == first.pid() && x.focusWindow() == first.window();
    }));
    activate(x, second.window());
    ASSERT_TRUE(waitUntil([&] {
        const auto& last = tracker.lastExternalApplication();
        return last && last->process.pid == second.pid() && x.focusWindow() == second.window();
    }));
    const auto target = tracker.resolveTargetApplication();
    ASSERT_TRUE(target);
    // With no desktop entries in the launcher's index, the window class serves as the
    // application's id.
    EXPECT_EQ(target->applicationID, QStringLiteral("QmTileF"));
    EXPECT_EQ(tiler.focusedOrFirstWindow(*target), second.window());
    // Captured by the program that starts it again with its arguments, not by its window
    // class.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    const WindowTiler::CapturedLayouts captured = tiler.captureCurrentWindowLayouts();
    bool found = false;
    for (const WorkspaceWindowLayout& layout : captured.layouts) {
        // A layout and its command are joined by the application id; one matching pair is enough.
        for (const WorkspaceAppCommand& command : captured.commands)
            found = found || (command.app == layout.appBundleID && command.command.program == program);
        EXPECT_NE(layout.appBundleID, QStringLiteral("QmTileF"));
    }
    EXPECT_TRUE(found);
    // Ends the observing before the two windows close at the end of the scope.
    tracker.stopObserving();
}

} // namespace
} // namespace qm::e2e
