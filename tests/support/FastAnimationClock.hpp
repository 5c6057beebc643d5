#pragma once

#include <QAnimationDriver>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QTimerEvent>

namespace qm::test {

// Drives every Qt animation of the thread (panel fades, springs) from a clock that runs
// `speedUp` times faster than real time, so a 180 ms fade is over in a few milliseconds
// and tests that poll for an animation's end barely wait. Installed for the object's
// lifetime.
class FastAnimationClock final : public QAnimationDriver {
public:
    explicit FastAnimationClock(int speedUp = 50) : speedUp_(speedUp) { install(); }
    ~FastAnimationClock() override { uninstall(); }

    // Qt adds this to the time it started the driver at, so it counts from the start.
    qint64 elapsed() const override { return isRunning() ? realTime_.elapsed() * speedUp_ : 0; }

protected:
    void start() override
    {
        realTime_.start();
        QAnimationDriver::start();
        ticker_.start(1, Qt::PreciseTimer, this);
    }
    void stop() override
    {
        ticker_.stop();
        QAnimationDriver::stop();
    }
    void timerEvent(QTimerEvent* event) override
    {
        if (event->timerId() == ticker_.timerId())
            advance();
        else
            QAnimationDriver::timerEvent(event);
    }

private:
    int speedUp_;
    QElapsedTimer realTime_;
    QBasicTimer ticker_;
};

} // namespace qm::test
