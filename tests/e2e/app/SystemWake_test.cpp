// logind's PrepareForSleep on a bus, played by a second connection that owns the
// login1 name on the test desktop's private session bus.
#include "app/App/SystemLifecycleObserver.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace qm;

TEST(SystemWake, OnlyTheEndOfSleepCountsAsAWake)
{
    QDBusConnection listener = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "qm-wake-listener");
    QDBusConnection logind = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "qm-fake-logind");
    ASSERT_TRUE(listener.isConnected() && logind.isConnected()) << "needs the test desktop's session bus";
    ASSERT_TRUE(logind.registerService("org.freedesktop.login1"));

    SystemLifecycleObserver observer(listener);
    ASSERT_TRUE(observer.isWatchingSleep());
    QSignalSpy woke(&observer, &SystemLifecycleObserver::didWake);

    auto announce = [&](bool goingToSleep) {
        QDBusMessage signal =
            QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
        signal << goingToSleep;
        ASSERT_TRUE(logind.send(signal));
    };
    announce(true);
    EXPECT_FALSE(woke.wait(500));
    announce(false);
    EXPECT_TRUE(woke.wait(3000));
    EXPECT_EQ(woke.count(), 1);
}
