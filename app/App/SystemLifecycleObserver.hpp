#pragma once

#include "app/App/WallClockWatcher.hpp"

#include <QDBusConnection>
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariantMap>
#include <QObject>
#include <QTimer>

namespace qm {

// Tells when what the control centre shows may be stale: the machine woke from sleep
// (logind's PrepareForSleep(false) on the system bus; no bus, no wake notices) or a new
// local calendar day began: at midnight (a single-shot timer armed for it), or because
// the wall clock was set or the time zone changed (timedated's notice on the system bus).
class SystemLifecycleObserver final : public QObject {
    Q_OBJECT

public:
    explicit SystemLifecycleObserver(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);
    ~SystemLifecycleObserver() override;

    bool isWatchingSleep() const { return watchingSleep_; }
    bool isWatchingTimeZone() const { return watchingTimeZone_; }
    // Milliseconds from `now` to the next local midnight (at least 1).
    static qint64 msecsUntilNextMidnight(const QDateTime& now);
    qint64 dayTimerRemainingMsecs() const { return dayTimer_.remainingTime(); }

signals:
    void didWake();
    void dayChanged();

private slots:
    void onPrepareForSleep(bool goingToSleep);
    void onTimeSettingsChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void armDayTimer();
    // The clock or the zone moved: the midnight timer aims again, and a different local
    // date is a new day.
    void noteTimeChange();

    QDBusConnection bus_;
    bool watchingSleep_ = false;
    bool watchingTimeZone_ = false;
    QTimer dayTimer_;
    QDate day_;
    WallClockWatcher clock_;
};

} // namespace qm
