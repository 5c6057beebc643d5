#pragma once

#include <QDBusConnection>
#include <QDateTime>
#include <QObject>
#include <QTimer>

namespace qm {

// Tells when what the control centre shows may be stale: the machine woke from sleep
// (logind's PrepareForSleep(false) on the system bus; no bus, no wake notices) or a new
// local calendar day began (a single-shot timer armed for the next midnight).
class SystemLifecycleObserver final : public QObject {
    Q_OBJECT

public:
    explicit SystemLifecycleObserver(QDBusConnection bus = QDBusConnection::systemBus(), QObject* parent = nullptr);
    ~SystemLifecycleObserver() override;

    bool isWatchingSleep() const { return watchingSleep_; }
    // Milliseconds from `now` to the next local midnight (at least 1).
    static qint64 msecsUntilNextMidnight(const QDateTime& now);
    qint64 dayTimerRemainingMsecs() const { return dayTimer_.remainingTime(); }

signals:
    void didWake();
    void dayChanged();

private slots:
    void onPrepareForSleep(bool goingToSleep);

private:
    void armDayTimer();

    QDBusConnection bus_;
    bool watchingSleep_ = false;
    QTimer dayTimer_;
};

} // namespace qm
