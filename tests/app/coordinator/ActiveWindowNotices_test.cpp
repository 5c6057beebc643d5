#include "CoordinatorHarness.hpp"

#include "app/App/TargetAppTracker.hpp"
#include "app/Modules/AltTab/AltTabModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Windows opening or closing by the thousand change the active window as often: the
// modules that follow it (the switcher's use order, the window features' target) ask the
// server once for changes that come together and at most once an interval while they keep
// coming, and what they keep is where the burst ended.
TEST(ActiveWindowNotices, ABurstOfChangesCostsAFewReadsPerObserverAndEndsRight)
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
        bool turnEach; // the event loop turns after each change, as when changes trickle in
        qint64 lastPid;
    };
    QList<WindowID> opened;
    QList<WindowID> closedInTurn;
    for (int i = 1; i <= windowCount; ++i) {
        opened << static_cast<WindowID>(i);
        closedInTurn << static_cast<WindowID>(windowCount + 1 - i);
    }
    const Case cases[] = {
        {"each new window active in turn", opened, false, firstPid + windowCount - 1},
        {"the one below active as each closes", closedInTurn, false, firstPid},
        {"back and forth between two", {5, 6, 5, 6, 5}, false, firstPid + 4},
        {"each new window active, one a turn", opened, true, firstPid + windowCount - 1},
    };
    const int observers = 2; // the switcher's use order and the window features' target
    for (const Case& test : cases) {
        const int readsBefore = h.windows->activeWindowReads();
        QElapsedTimer clock;
        clock.start();
        for (WindowID window : test.activations) {
            h.windows->activeWindowEvent(window);
            if (test.turnEach)
                QCoreApplication::processEvents();
        }
        // The last change always arrives.
        EXPECT_TRUE(waitUntil([&] {
            const auto& last = tracker.lastExternalApplication();
            return last && last->process.pid == test.lastPid;
        })) << test.burst;
        // Told once, then at most once an interval while the changes came.
        const qint64 notices = 1 + clock.elapsed() / WindowServer::activeWindowNoticeIntervalMs;
        EXPECT_LE(h.windows->activeWindowReads() - readsBefore, observers * notices) << test.burst;
    }
}

} // namespace
} // namespace qm::test
