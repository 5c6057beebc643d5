#include "app/Modules/MenuBarManager/ContinuousTimer.hpp"
#include "app/coordinator/CoordinatorHarness.hpp"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(ContinuousTimer, FiresOnceAfterItsDelayAndNotOnceStopped)
{
    ContinuousTimer timer;
    QSignalSpy fired(&timer, &ContinuousTimer::timeout);
    QElapsedTimer clock;
    clock.start();
    timer.start(std::chrono::milliseconds(40));
    EXPECT_TRUE(timer.isActive());
    ASSERT_TRUE(test::waitUntil([&] { return fired.count() == 1; }));
    EXPECT_GE(clock.elapsed(), 39);
    EXPECT_FALSE(timer.isActive());
    QTest::qWait(60);
    EXPECT_EQ(fired.count(), 1) << "single shot";

    timer.start(std::chrono::milliseconds(20));
    timer.stop();
    QTest::qWait(60);
    EXPECT_EQ(fired.count(), 1);

    // A restart counts from the restart.
    timer.start(std::chrono::milliseconds(100));
    QTest::qWait(50);
    timer.start(std::chrono::milliseconds(200));
    QTest::qWait(100);
    EXPECT_EQ(fired.count(), 1);
    EXPECT_TRUE(test::waitUntil([&] { return fired.count() == 2; }));
}

} // namespace
} // namespace qm
