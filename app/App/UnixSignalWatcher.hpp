#pragma once

#include <QObject>
#include <initializer_list>

class QSocketNotifier;

namespace qm {

// Turns Unix signals (SIGTERM, SIGINT) into a Qt signal on the main thread: the handler
// only writes the signal number into a pipe that the event loop watches. One instance
// per process.
class UnixSignalWatcher final : public QObject {
    Q_OBJECT

public:
    explicit UnixSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~UnixSignalWatcher() override;
    UnixSignalWatcher(const UnixSignalWatcher&) = delete;
    UnixSignalWatcher& operator=(const UnixSignalWatcher&) = delete;

signals:
    void signalReceived(int signalNumber);

private:
    void drain();

    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    QList<int> watched_;
};

} // namespace qm
