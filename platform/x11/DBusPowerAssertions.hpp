#pragma once

#include "platform/PowerAssertions.hpp"

#include <QDBusConnection>
#include <functional>
#include <optional>

namespace qm {

// The desktop's services: idle sleep through logind's "idle" inhibitor on the system bus
// (held by the file descriptor it returns), the screen through the freedesktop screen
// saver's Inhibit on the session bus (released by UnInhibit with its cookie, which may be
// 0) or, where no such service runs, the X server's own screen saver suspended for our
// connection. Calls wait at most callTimeoutMs; both services also drop what we hold
// when our process ends. Each bus is connected by its first call, not at start.
class DBusPowerAssertions final : public PowerAssertions {
public:
    static constexpr int callTimeoutMs = 2000;

    using BusConnector = std::function<QDBusConnection()>;

    DBusPowerAssertions(BusConnector session = &QDBusConnection::sessionBus,
                        BusConnector system = &QDBusConnection::systemBus);

    PowerAssertionResult preventIdleSystemSleep(const QString& reason) override;
    PowerAssertionResult preventIdleDisplaySleep(const QString& reason) override;

private:
    PowerAssertionResult suspendXScreenSaver();
    static QDBusConnection& connected(std::optional<QDBusConnection>& bus, const BusConnector& connect);

    BusConnector connectSession_;
    BusConnector connectSystem_;
    std::optional<QDBusConnection> session_;
    std::optional<QDBusConnection> system_;
};

} // namespace qm
