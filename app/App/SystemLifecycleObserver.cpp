#include "app/App/SystemLifecycleObserver.hpp"

namespace qm {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSignal = QStringLiteral("PrepareForSleep");

} // namespace

SystemLifecycleObserver::SystemLifecycleObserver(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus))
{
    if (bus_.isConnected())
        watchingSleep_ = bus_.connect(kService, kPath, kInterface, kSignal, this, SLOT(onPrepareForSleep(bool)));

    dayTimer_.setSingleShot(true);
    dayTimer_.setTimerType(Qt::VeryCoarseTimer);
    connect(&dayTimer_, &QTimer::timeout, this, [this] {
        armDayTimer();
        emit dayChanged();
    });
    armDayTimer();
}

SystemLifecycleObserver::~SystemLifecycleObserver()
{
    if (watchingSleep_)
        bus_.disconnect(kService, kPath, kInterface, kSignal, this, SLOT(onPrepareForSleep(bool)));
}

qint64 SystemLifecycleObserver::msecsUntilNextMidnight(const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    const QDateTime midnight = local.date().addDays(1).startOfDay();
    return std::max<qint64>(1, local.msecsTo(midnight));
}

void SystemLifecycleObserver::armDayTimer()
{
    // A coarse timer may fire a little early; a few seconds past midnight is safe.
    dayTimer_.start(std::chrono::milliseconds(msecsUntilNextMidnight(QDateTime::currentDateTime()) + 2000));
}

void SystemLifecycleObserver::onPrepareForSleep(bool goingToSleep)
{
    if (goingToSleep)
        return;
    // The timer's clock stood still while the machine slept.
    armDayTimer();
    emit didWake();
}

} // namespace qm
