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

    // A restart counts from the restart: it fires a whole delay after it, never when the
    // first delay would have ended. A loaded machine only makes it fire later.
    constexpr std::chrono::milliseconds delay(2000);
    clock.start();
    timer.start(delay);
    ASSERT_TRUE(test::waitUntil([&] { return clock.elapsed() >= delay.count() / 10; }));
    ASSERT_EQ(fired.count(), 1) << "the first delay ran out before the restart";
    const qint64 restartedAt = clock.elapsed();
    timer.start(delay);
    ASSERT_TRUE(test::waitUntil([&] { return fired.count() == 2; }));
    EXPECT_GE(clock.elapsed() - restartedAt, delay.count() - 1);
}

} // namespace
} // namespace qm
