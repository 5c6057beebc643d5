/*
 * Tests small, separate parts of the shell: where the popover is placed, the timer for the day's
 * change, the delivery of Unix signals, icon names, and the equality of two value types. Placement
 * and the time to midnight are worked out from given inputs alone. The signal tests raise real
 * signals in the test process and wait in an event loop, each with a signal of its own.
 */
#include "app/App/ControlCenterModuleState.hpp"
#include "app/App/ControlCenterPopoverWindow.hpp"
#include "app/App/SettingsDestination.hpp"
#include "app/App/SystemLifecycleObserver.hpp"
#include "app/App/UnixSignalWatcher.hpp"
#include "app/UI/DesignSystem/SymbolIcons.hpp"

#include <QDBusConnection>
#include <QSet>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <csignal>

using namespace qm;

namespace {

// The popover is centred on the icon, or on the cursor when the icon has no geometry, with a gap
// of 4 pixels, and then moved inside the work area.
TEST(ControlCenterPopoverPlacement, SitsUnderOrAboveTheTrayIconAndStaysOnScreen)
{
    const QSize size(356, 480);
    const QRect screen(0, 0, 1280, 770); // work area above a 30-pixel bottom panel
    const QRect top(0, 30, 1280, 770);   // work area below a 30-pixel top panel
    struct Case {
        const char* name;
        QRect anchor;
        QPoint cursor;
        QRect available;
        QPoint expected;
    };
    // An icon at x 600, 22 wide, has its centre at 610, and half the width of 356 is 178, so the
    // left edge is 432. The icon at 1200 would give 1032 and reach 1388, past 1280, so the popover
    // moves back to 924. Under the cursor at y 760 it would start at 764 and run off the bottom,
    // so it starts at 290.
    const Case cases[] = {
        {"bottom tray: above the icon", QRect(1200, 774, 22, 22), {}, screen, QPoint(1280 - 356, 774 - 4 - 480)},
        {"bottom tray, middle", QRect(600, 774, 22, 22), {}, screen, QPoint(610 - 178, 774 - 4 - 480)},
        {"top tray: below the icon", QRect(600, 4, 22, 22), {}, top, QPoint(610 - 178, 30)},
        {"top tray, icon lower", QRect(600, 40, 22, 22), {}, top, QPoint(610 - 178, 62 + 4)},
        {"left edge is kept on screen", QRect(2, 774, 22, 22), {}, screen, QPoint(0, 774 - 4 - 480)},
        {"no icon geometry: at the cursor", QRect(), QPoint(500, 100), screen, QPoint(500 - 178, 104)},
        {"cursor near the bottom", QRect(), QPoint(500, 760), screen, QPoint(500 - 178, 770 - 480)},
    };
    for (const Case& test : cases)
        EXPECT_EQ(ControlCenterPopoverWindow::placement(test.anchor, test.cursor, test.available, size), test.expected)
            << test.name;
}

TEST(SystemLifecycleObserver, TheDayTimerAimsAtTheNextLocalMidnight)
{
    const QDateTime evening(QDate(2026, 3, 14), QTime(23, 59, 30));
    EXPECT_EQ(SystemLifecycleObserver::msecsUntilNextMidnight(evening), 30'000);
    const QDateTime morning(QDate(2026, 3, 14), QTime(0, 0, 0));
    // Exactly at midnight the aim is the following one, a whole day away. A result of 0 would make
    // a timer fire at once.
    EXPECT_EQ(SystemLifecycleObserver::msecsUntilNextMidnight(morning), 24 * 3600 * 1000);

    // Without a system bus the observer still counts days.
    SystemLifecycleObserver observer(QDBusConnection(QStringLiteral("none")));
    EXPECT_FALSE(observer.isWatchingSleep());
    EXPECT_GT(observer.dayTimerRemainingMsecs(), 0);
    // The two seconds above a full day leave room for a timer set to fire slightly after midnight.
    EXPECT_LE(observer.dayTimerRemainingMsecs(), 24 * 3600 * 1000 + 2000);
}

TEST(UnixSignalWatcher, DeliversASignalThroughTheEventLoop)
{
    // The watcher must exist before the raise, since the default action of SIGUSR1 ends the
    // process.
    UnixSignalWatcher watcher({SIGUSR1});
    QSignalSpy spy(&watcher, &UnixSignalWatcher::signalReceived);
    ::raise(SIGUSR1);
    // The wait counts only emissions made after it begins, so a signal reported during the raise
    // itself would fail here.
    ASSERT_TRUE(spy.wait(2000));
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), SIGUSR1);
}

// A signal sent while the program is still starting ends it cleanly once it is watched.
TEST(UnixSignalWatcher, ASignalHeldSinceStartArrivesOnceWatched)
{
    // The hold must come before the raise, or SIGUSR2 would end the process with nobody watching
    // yet.
    UnixSignalWatcher::holdUntilWatched({SIGUSR2});
    ::raise(SIGUSR2);
    UnixSignalWatcher watcher({SIGUSR2});
    // The spy can only connect once the watcher is built, so a held signal emitted from the
    // constructor would be missed.
    QSignalSpy spy(&watcher, &UnixSignalWatcher::signalReceived);
    ASSERT_TRUE(spy.wait(2000));
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), SIGUSR2);
}

TEST(ShellSymbolIcons, TheTraySymbolHasThemedNamesAndUnknownNamesHaveNone)
{
    // Only the first name is fixed; the fallbacks after it may change freely.
    EXPECT_EQ(symbolIconNames(QStringLiteral("square.grid.2x2")).first(), "view-app-grid-symbolic");
    EXPECT_TRUE(symbolIconNames(QStringLiteral("no.such.symbol")).isEmpty());
}

TEST(ControlCenterModuleState, ComparesEveryFieldAndTellsAbsentFromZero)
{
    const ControlCenterModuleState a{true, QStringLiteral("On"), 0};
    EXPECT_EQ(a, (ControlCenterModuleState{true, QStringLiteral("On"), 0}));
    // A count of 0 and no count at all are different states, so a change from one to the other is
    // not taken for no change.
    EXPECT_NE(a, (ControlCenterModuleState{true, QStringLiteral("On"), std::nullopt}));
    EXPECT_NE(a, (ControlCenterModuleState{false, QStringLiteral("On"), 0}));
    EXPECT_NE(a, (ControlCenterModuleState{true, std::nullopt, 0}));
}

TEST(SettingsDestination, EqualityAndHashingGoByCaseAndModule)
{
    QSet<SettingsDestination> all{SettingsDestination::overview(), SettingsDestination::general(),
                                  SettingsDestination::permissions()};
    for (ModuleID id : allModuleIDs)
        all.insert(SettingsDestination::module(id));
    // Three plain destinations and 13 modules. A set drops equal values, so the full count shows
    // that all of them differ; a new module needs a higher number here.
    EXPECT_EQ(all.size(), 16);
    EXPECT_EQ(SettingsDestination::module(ModuleID::tessel), SettingsDestination::module(ModuleID::tessel));
    EXPECT_NE(SettingsDestination::module(ModuleID::tessel), SettingsDestination::module(ModuleID::alttab));
    // A destination that is not a module's page gives an empty optional, not some default module.
    EXPECT_FALSE(SettingsDestination::general().moduleID());
    EXPECT_EQ(SettingsDestination::module(ModuleID::menubar).moduleID(), std::optional(ModuleID::menubar));
}

} // namespace
