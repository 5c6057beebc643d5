#pragma once

#include "platform/PowerAssertions.hpp"

#include <QDBusConnection>

namespace qm {

// The desktop's services: idle sleep through logind's "idle" inhibitor on the system bus
// (held by the file descriptor it returns), the screen through the freedesktop screen
// saver's Inhibit on the session bus (released by UnInhibit with its cookie, which may be
// 0) or, where no such service runs, the X server's own screen saver suspended for our
// connection. Calls wait at most callTimeoutMs; both services also drop what we hold
// when our process ends.
class DBusPowerAssertions final : public PowerAssertions {
public:
    static constexpr int callTimeoutMs = 2000;

    DBusPowerAssertions(QDBusConnection session = QDBusConnection::sessionBus(),
                        QDBusConnection system = QDBusConnection::systemBus());

    PowerAssertionResult preventIdleSystemSleep(const QString& reason) override;
    PowerAssertionResult preventIdleDisplaySleep(const QString& reason) override;

private:
    PowerAssertionResult suspendXScreenSaver();

    QDBusConnection session_;
    QDBusConnection system_;
};

} // namespace qm
