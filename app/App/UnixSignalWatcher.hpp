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
    // Call first thing in main, before any thread starts: until a watcher for them exists
    // on this thread, these signals wait instead of ending the program half-started.
    static void holdUntilWatched(std::initializer_list<int> signalNumbers);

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
