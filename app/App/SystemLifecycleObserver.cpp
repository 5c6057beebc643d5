/*
 * Subscribes to two system bus signals, a wall clock watcher and a midnight timer, and turns them
 * into didWake and dayChanged. Every source that applies goes through armDayTimer, which records
 * today's date in day_ and aims the timer at the next midnight. The timer announces a new day
 * whenever it fires, while clock and zone changes do so only when the recorded date differs.
 */
#include "app/App/SystemLifecycleObserver.hpp"

namespace qm {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSignal = QStringLiteral("PrepareForSleep");
const QString kTimeService = QStringLiteral("org.freedesktop.timedate1");
const QString kTimePath = QStringLiteral("/org/freedesktop/timedate1");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPropertiesChanged = QStringLiteral("PropertiesChanged");
// QDBusConnection takes the slot as a string, so this must match the declared signature; connect
// and disconnect share it.
const char* const kTimeSlot = SLOT(onTimeSettingsChanged(QString,QVariantMap,QStringList));

} // namespace

SystemLifecycleObserver::SystemLifecycleObserver(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus))
{
    if (bus_.isConnected()) {
        // Each flag holds whether its subscription succeeded, and the destructor undoes only
        // those.
        watchingSleep_ = bus_.connect(kService, kPath, kInterface, kSignal, this, SLOT(onPrepareForSleep(bool)));
        watchingTimeZone_ = bus_.connect(kTimeService, kTimePath, kProperties, kPropertiesChanged, this, kTimeSlot);
    }

    dayTimer_.setSingleShot(true);
    dayTimer_.setTimerType(Qt::VeryCoarseTimer);
    // A single-shot timer has to be armed again at each firing. Arming comes first, so day_ is
    // already the new date when listeners run.
    connect(&dayTimer_, &QTimer::timeout, this, [this] {
        armDayTimer();
        emit dayChanged();
    });
    connect(&clock_, &WallClockWatcher::clockWasSet, this, &SystemLifecycleObserver::noteTimeChange);
    armDayTimer();
}

SystemLifecycleObserver::~SystemLifecycleObserver()
{
    if (watchingSleep_)
        bus_.disconnect(kService, kPath, kInterface, kSignal, this, SLOT(onPrepareForSleep(bool)));
    if (watchingTimeZone_)
        bus_.disconnect(kTimeService, kTimePath, kProperties, kPropertiesChanged, this, kTimeSlot);
}

qint64 SystemLifecycleObserver::msecsUntilNextMidnight(const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    // Asking for the start of the next date, not adding 24 hours, stays right on days that
    // daylight saving makes 23 or 25 hours long. At 23:59:58 this gives 2000, and armDayTimer then
    // waits 4000 ms.
    const QDateTime midnight = local.date().addDays(1).startOfDay();
    return std::max<qint64>(1, local.msecsTo(midnight));
}

void SystemLifecycleObserver::armDayTimer()
{
    const QDateTime now = QDateTime::currentDateTime();
    day_ = now.date();
    // A coarse timer may fire a little early; a few seconds past midnight is safe.
    dayTimer_.start(std::chrono::milliseconds(msecsUntilNextMidnight(now) + 2000));
}

void SystemLifecycleObserver::noteTimeChange()
{
    // Kept first because armDayTimer overwrites day_.
    const QDate before = day_;
    armDayTimer();
    if (day_ != before)
        emit dayChanged();
}

void SystemLifecycleObserver::onTimeSettingsChanged(const QString&, const QVariantMap& changed,
                                                    const QStringList& invalidated)
{
    // PropertiesChanged carries a property either with its new value or just by name as
    // invalidated; both count.
    if (changed.contains(QStringLiteral("Timezone")) || invalidated.contains(QStringLiteral("Timezone")))
        noteTimeChange();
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
