#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <memory>

class QSocketNotifier;

namespace qm {

// A single-shot timer on the clock that keeps counting while the machine is suspended
// (CLOCK_BOOTTIME): a delay that ran out during a suspend fires on waking, not a full
// delay later. Idle costs nothing: the kernel wakes us once, when it is due.
class ContinuousTimer final : public QObject {
    Q_OBJECT
public:
    explicit ContinuousTimer(QObject* parent = nullptr);
    ~ContinuousTimer() override;

    // Starts again from now when already running.
    void start(std::chrono::milliseconds delay);
    void stop();
    bool isActive() const { return active_; }

signals:
    void timeout();

private:
    void fire();

    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer fallback_; // only where the kernel has no timer descriptors
    bool active_ = false;
};

} // namespace qm
