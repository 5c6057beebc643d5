#include "CoordinatorHarness.hpp"

#include "app/App/TargetAppTracker.hpp"
#include "app/Modules/AltTab/AltTabModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Windows opening or closing by the thousand change the active window as often: the
// modules that follow it (the switcher's use order, the window features' target) ask the
// server once for the whole burst, and what they keep is where the burst ended.
TEST(ActiveWindowNotices, ABurstOfChangesCostsOneReadPerObserverAndEndsRight)
{
    constexpr qint64 firstPid = 1000;
    constexpr int windowCount = 1000;
    CoordinatorHarness h;
    h.prepare = [](CoordinatorHarness& harness) {
        harness.windows->setOwnProcess(100, QStringLiteral("Quillmoor"));
        for (int i = 0; i < windowCount; ++i) {
            WindowDescription window;
            window.id = static_cast<WindowID>(i + 1);
            window.pid = firstPid + i;
            window.wmClass = QStringLiteral("App%1").arg(i);
            window.role = WindowRole::standard;
            harness.windows->setProcess(window.pid, 7);
            harness.windows->addWindow(window, QRect(10, 10, 300, 200));
        }
    };
    AppCoordinator& c = h.make();
    c.startEnabledModules();
    QCoreApplication::processEvents();
    const TargetAppTracker& tracker = *static_cast<TesselModuleRuntime&>(c.runtime(ModuleID::tessel)).tracker();
    ASSERT_TRUE(c.runtime(ModuleID::alttab).isRunning());
    ASSERT_TRUE(tracker.isObserving());

    struct Case {
        const char* burst;
        QList<WindowID> activations;
        qint64 lastPid;
    };
    QList<WindowID> opened;
    QList<WindowID> closedInTurn;
    for (int i = 1; i <= windowCount; ++i) {
        opened << static_cast<WindowID>(i);
        closedInTurn << static_cast<WindowID>(windowCount + 1 - i);
    }
    const Case cases[] = {
        {"each new window active in turn", opened, firstPid + windowCount - 1},
        {"the one below active as each closes", closedInTurn, firstPid},
        {"back and forth between two", {5, 6, 5, 6, 5}, firstPid + 4},
    };
    const int observers = 2; // the switcher's use order and the window features' target
    for (const Case& test : cases) {
        const int readsBefore = h.windows->activeWindowReads();
        for (WindowID window : test.activations) {
            h.windows->activeWindowEvent(window);
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents(); // the target follows one turn later
        EXPECT_LE(h.windows->activeWindowReads() - readsBefore, observers) << test.burst;
        ASSERT_TRUE(tracker.lastExternalApplication()) << test.burst;
        EXPECT_EQ(tracker.lastExternalApplication()->process.pid, test.lastPid) << test.burst;
    }
}

} // namespace
} // namespace qm::test
