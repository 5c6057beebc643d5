/*
 * Checks tiling on a desktop that the test main has already split into two side-by-side monitors.
 * One test confirms that both monitors are reported as screens; the other sends a real window to a
 * named monitor, then tiles it again with no screen named and expects it to stay there. Expected
 * frames come from the grid maths and are compared with the window's outer frame.
 */
#include "app/App/TargetAppTracker.hpp"
#include "app/App/WindowTiler.hpp"
#include "core/Engines/TesselGridMath.hpp"
#include "platform/x11/X11PermissionProbe.hpp"
#include "platform/x11/X11Screens.hpp"
#include "platform/x11/X11WindowServer.hpp"

#include <gtest/gtest.h>

// Xlib last: its macros clash with Qt names.
#include "../tessel/TesselE2E.hpp"

namespace qm::e2e {
namespace {

class TwoMonitors : public ::testing::Test {
protected:
    TwoMonitors() : tracker(&windows), tiler(&windows, &screens, &probe, &tracker) { }

    // Works out the frame from the screen's bottom-left visible area, then converts it to X11
    // coordinates, whose origin is top left.
    QRect expectedFrame(const TesselGridSelection& selection, const ScreenInfo& screen)
    {
        return expectedX11(screens.geometry(),
                           TesselGridMath::targetFrame(selection, tiler.bottomLeftVisibleFrame(screen),
                                                       GridCoordinateOrigin::bottomLeft, 0));
    }

    OtherClient x;
    // Declaration order matters: the tracker and tiler are built from pointers to the members
    // above them, and are destroyed before them.
    X11WindowServer windows;
    X11Screens screens;
    X11PermissionProbe probe;
    TargetAppTracker tracker;
    WindowTiler tiler;
};

TEST_F(TwoMonitors, EachMonitorIsAScreen)
{
    const auto all = screens.screens();
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].frame.x(), 0);
    // A desktop 1280 wide splits into two 640-wide monitors, so the second starts at x = 640.
    EXPECT_EQ(all[1].frame.x(), all[0].frame.width());
}

TEST_F(TwoMonitors, AWindowIsTiledOnTheMonitorItIsOn)
{
    const auto all = screens.screens();
    ASSERT_EQ(all.size(), 2);
    TestWindow window(x, QStringLiteral("QmTwoScreens"));
    ASSERT_TRUE(window.isValid());
    const auto process = windows.identify(window.pid());
    ASSERT_TRUE(process);
    const TargetApplication app{*process, {}, {}};
    const TesselGridSelection topLeftQuarter(0, 0, 1, 1, 2, 2);
    // Column 1 of a grid two columns wide and one row high.
    const TesselGridSelection rightHalf(1, 0, 1, 1, 2, 1);

    // Starting on the second monitor and returning to it moves the window across the boundary in
    // both directions.
    for (int index : {1, 0, 1}) {
        // Put it on one monitor, then tile it without naming a screen.
        ASSERT_TRUE(tiler.tileWindowForPID(window.pid(), topLeftQuarter, all[index], 0));
        // The window manager applies moves asynchronously, so the screen is resolved only once the
        // window has arrived.
        ASSERT_TRUE(waitUntil([&] {
            return outerFrame(x, window.window()) == expectedFrame(topLeftQuarter, all[index]);
        })) << "monitor "
            << index;
        const auto resolved = tiler.resolvedScreen(app);
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->name, all[index].name);
        ASSERT_TRUE(tiler.tileFrontmostWindow(rightHalf, std::nullopt, 0, app));
        // Against the screen as read now: a panel that started late may have taken an edge
        // since `all` was read.
        EXPECT_TRUE(waitUntil([&] { return outerFrame(x, window.window()) == expectedFrame(rightHalf, *resolved); }))
            << "monitor " << index;
    }
}

} // namespace
} // namespace qm::e2e
