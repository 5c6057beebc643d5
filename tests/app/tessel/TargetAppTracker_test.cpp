/*
 * Checks which application the tracker names as the one to tile, on the in-memory desktop of
 * TesselDesk. The tests make windows active, end or replace processes, and then compare two
 * answers: the application the tracker remembers and the one it resolves at that moment. The two
 * may differ, since a remembered application that has ended stays in memory but is no longer
 * offered. Observation must be started for activations to be remembered, and starts and stops are
 * counted in pairs.
 */
#include "TesselDesk.hpp"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace qm {
namespace {

using test::TesselDesk;

using test::editorPid;
constexpr qint64 browserPid = 300;

class TrackerTest : public ::testing::Test {
protected:
    // No window is active after this, so a test decides itself what is in front. The helper gives
    // a new pid the start time 1000 + pid, so the editor gets 1200 and the browser 1300.
    TrackerTest()
    {
        desk.addWindow(1, editorPid, QRect(0, 0, 800, 600));
        desk.addWindow(2, browserPid, QRect(0, 0, 800, 600), WindowRole::standard, QStringLiteral("Browser"));
        desk.addWindow(3, TesselDesk::ownPid, QRect(0, 0, 400, 300), WindowRole::standard, QStringLiteral("Quillmoor"));
    }
    // Activations reach the tracker through the event loop.
    void activate(WindowID window)
    {
        desk.windows.setActiveWindow(window);
        QCoreApplication::processEvents();
    }
    // Reads the memory without resolving, so a test can tell what is remembered from what is
    // offered.
    std::optional<qint64> lastPid() const
    {
        const auto& last = desk.tracker->lastExternalApplication();
        return last ? std::optional(last->process.pid) : std::nullopt;
    }

    TesselDesk desk;
};

TEST_F(TrackerTest, OwnWindowsNeverBecomeTheTarget)
{
    desk.tracker->startObserving();
    activate(1);
    activate(3);
    EXPECT_EQ(lastPid(), editorPid);
    const auto target = desk.tracker->resolveTargetApplication();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->process.pid, editorPid);
}

TEST_F(TrackerTest, TheFrontmostOtherApplicationIsTakenEvenWithoutAnActivation)
{
    desk.windows.setActiveWindow(2); // not observing: no activation was seen
    const auto target = desk.tracker->resolveTargetApplication();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->process.pid, browserPid);
    // Resolving also stores what it found, even with observation off.
    EXPECT_EQ(lastPid(), browserPid);
}

TEST_F(TrackerTest, ARememberedApplicationThatEndedIsNotReturnedNorForgotten)
{
    desk.tracker->startObserving();
    activate(1);
    activate(3);
    // Our own window stays active, so no other application is in front that could be resolved
    // instead.
    desk.windows.endProcess(editorPid);
    EXPECT_FALSE(desk.tracker->resolveTargetApplication());
    EXPECT_EQ(lastPid(), editorPid);
}

TEST_F(TrackerTest, APidHandedToAnotherProcessIsNotTheRememberedApplication)
{
    desk.tracker->startObserving();
    activate(1);
    activate(3);
    // The editor quit and a stranger got its pid: same number, another start time.
    desk.windows.setProcess(editorPid, 999999);
    // The remembered identity holds start time 1200 and the pid now answers 999999, so the pair no
    // longer matches.
    EXPECT_FALSE(desk.tracker->resolveTargetApplication());
}

TEST_F(TrackerTest, AnotherCopyOfThisProgramIsNeverATarget)
{
    // Its pid 400 differs from our 100; only the window class is the same as our own.
    desk.addWindow(4, 400, QRect(0, 0, 300, 300), WindowRole::standard, QStringLiteral("Quillmoor"));
    desk.tracker->startObserving();
    activate(1);
    activate(4);
    EXPECT_EQ(lastPid(), editorPid);
    EXPECT_EQ(desk.tracker->resolveTargetApplication()->process.pid, editorPid);
}

TEST_F(TrackerTest, ActivationsAreRememberedOnlyWhileObserving)
{
    activate(1);
    EXPECT_FALSE(lastPid());
    desk.tracker->startObserving(); // captures the active one at once
    EXPECT_EQ(lastPid(), editorPid);
    desk.tracker->stopObserving();
    activate(2);
    EXPECT_EQ(lastPid(), editorPid);
}

TEST_F(TrackerTest, ObservingIsCountedAndStoppingWithoutStartDoesNothing)
{
    desk.tracker->stopObserving();
    EXPECT_FALSE(desk.tracker->isObserving());
    // Two users of the shared tracker: each change is seen once, and it observes until
    // both have stopped.
    desk.tracker->startObserving();
    desk.tracker->startObserving();
    // Made after both starts, so it counts just the activations that follow. Were each start to
    // subscribe again, two activations would give four signals.
    QSignalSpy changes(desk.tracker.get(), &TargetAppTracker::lastExternalApplicationChanged);
    activate(1);
    activate(2);
    EXPECT_EQ(changes.count(), 2);
    desk.tracker->stopObserving();
    EXPECT_TRUE(desk.tracker->isObserving());
    desk.tracker->stopObserving();
    EXPECT_FALSE(desk.tracker->isObserving());
    // The browser was remembered last, so this activation would be a change if it were still
    // heard.
    activate(1);
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(TrackerTest, AWindowWithoutAPidIsATargetOfItsOwnWhileItExists)
{
    // Pid 0 means no process can be checked, so the window's own existence decides whether the
    // target still holds.
    desk.addWindow(5, 0, QRect(0, 0, 300, 300), WindowRole::standard, QStringLiteral("XLogo"));
    desk.windows.setActiveWindow(5);
    const auto target = desk.tracker->resolveTargetApplication();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->window, std::optional<WindowID>(5));
    EXPECT_EQ(target->applicationID, QStringLiteral("XLogo"));
    EXPECT_EQ(desk.tiler->focusedOrFirstWindow(*target), std::optional<WindowID>(5));

    desk.windows.setActiveWindow(std::nullopt);
    EXPECT_EQ(desk.tracker->resolveTargetApplication(), target) << "remembered while it exists";
    desk.windows.removeWindow(5);
    EXPECT_FALSE(desk.tracker->resolveTargetApplication());
}

} // namespace
} // namespace qm
