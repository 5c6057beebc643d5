#pragma once

#include <QObject>

class QSocketNotifier;

namespace qm {

// Tells when the wall clock is set (by hand, or stepped by time synchronisation): a
// real-time timer armed far ahead with TFD_TIMER_CANCEL_ON_SET is cancelled by the kernel
// exactly then. Costs nothing while the clock runs on. Main thread only.
class WallClockWatcher final : public QObject {
    Q_OBJECT

public:
    explicit WallClockWatcher(QObject* parent = nullptr);
    ~WallClockWatcher() override;

    bool isWatching() const { return fd_ >= 0; }

signals:
    void clockWasSet();

private:
    bool arm();
    void readCancellation();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace qm
