// logind's PrepareForSleep on a bus, played by a second connection that owns the
// login1 name on the test desktop's private session bus.
#include "app/App/SystemLifecycleObserver.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QVariantMap>
#include <ctime>
#include <gtest/gtest.h>

using namespace qm;

TEST(SystemWake, OnlyTheEndOfSleepCountsAsAWake)
{
    // connectToBus hands back the existing connection when a name is reused, so the two distinct
    // names are what make listener and sender separate peers on the bus.
    QDBusConnection listener = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "qm-wake-listener");
    QDBusConnection logind = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "qm-fake-logind");
    ASSERT_TRUE(listener.isConnected() && logind.isConnected()) << "needs the test desktop's session bus";
    // The name is owned before the observer subscribes, so the signals come from the login1
    // service as they would on a real system.
    ASSERT_TRUE(logind.registerService("org.freedesktop.login1"));

    SystemLifecycleObserver observer(listener);
    ASSERT_TRUE(observer.isWatchingSleep());
    QSignalSpy woke(&observer, &SystemLifecycleObserver::didWake);

    auto announce = [&](bool goingToSleep) {
        // ASSERT_TRUE returns only from this lambda: a failed send is reported, but the test body
        // goes on.
        QDBusMessage signal =
            QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
        signal << goingToSleep;
        ASSERT_TRUE(logind.send(signal));
    };
    announce(true);
    // A wait that expects nothing runs the event loop for its full 500 ms, so the going-to-sleep
    // signal has time to arrive before the next is sent.
    EXPECT_FALSE(woke.wait(500));
    announce(false);
    EXPECT_TRUE(woke.wait(3000));
    // The spy has counted since before the first announcement, so 1 covers both signals.
    EXPECT_EQ(woke.count(), 1);
}

// timedated's PropertiesChanged after a new time zone, played the same way; the zone
// itself comes from TZ, as the C library reads it again.
TEST(DayChange, ANewTimeZoneThatMovesTheDateIsANewDay)
{
    QDBusConnection listener = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "qm-day-listener");
    QDBusConnection timedated = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "qm-fake-timedated");
    ASSERT_TRUE(listener.isConnected() && timedated.isConnected()) << "needs the test desktop's session bus";
    ASSERT_TRUE(timedated.registerService("org.freedesktop.timedate1"));
    const QByteArray zoneBefore = qgetenv("TZ");
    auto setZone = [](const char* zone) {
        qputenv("TZ", zone);
        ::tzset();
    };
    auto announce = [&](const QString& zone) {
        QDBusMessage signal = QDBusMessage::createSignal("/org/freedesktop/timedate1",
                                                         "org.freedesktop.DBus.Properties", "PropertiesChanged");
        // PropertiesChanged carries the interface, the changed values and the names of invalidated
        // properties, here none.
        signal << QStringLiteral("org.freedesktop.timedate1") << QVariantMap{{QStringLiteral("Timezone"), zone}}
               << QStringList{};
        ASSERT_TRUE(timedated.send(signal));
    };

    // Twelve hours behind UTC, then fourteen ahead: the date always moves.
    setZone("Etc/GMT+12");
    {
        // Created once TZ is set, so the date it starts from is the one twelve hours behind UTC.
        SystemLifecycleObserver observer(listener);
        ASSERT_TRUE(observer.isWatchingTimeZone());
        QSignalSpy day(&observer, &SystemLifecycleObserver::dayChanged);
        announce(QStringLiteral("Etc/GMT+12"));
        EXPECT_FALSE(day.wait(500)) << "the same date is no new day";
        // Etc names invert the sign, so GMT-14 is ahead of UTC. The zones lie 26 hours apart: at
        // 11:00 UTC on the 10th, 23:00 on the 9th becomes 01:00 on the 11th.
        setZone("Etc/GMT-14");
        announce(QStringLiteral("Etc/GMT-14"));
        EXPECT_TRUE(day.wait(3000));
        EXPECT_EQ(day.count(), 1);
    }
    // A null value means TZ was unset, which differs from set but empty: the C library reads an
    // empty TZ as UTC.
    if (zoneBefore.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zoneBefore);
    ::tzset();
}
