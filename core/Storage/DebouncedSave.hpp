#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <functional>

namespace qm {

// Holds a save back while edits keep coming, so a burst of typing costs one write: the
// save runs once the edits pause for `pause`, and at the latest `maxWait` after the first
// edit it has not written yet, so steady typing still reaches the disk. A save that fails
// (a full disk) stays waiting: it is tried again `retryWait` later, by the next edit, and
// by every flush, until it is written. On the owner's thread only.
class DebouncedSave {
public:
    static constexpr std::chrono::milliseconds defaultMaxWait{2000};
    static constexpr std::chrono::milliseconds defaultRetryWait{5000};

    // `save` writes and says whether it did.
    DebouncedSave(std::chrono::milliseconds pause, std::chrono::milliseconds maxWait, std::function<bool()> save,
                  std::chrono::milliseconds retryWait = defaultRetryWait);
    DebouncedSave(const DebouncedSave&) = delete;
    DebouncedSave& operator=(const DebouncedSave&) = delete;

    // An edit happened.
    void schedule();
    // Saves now, whether or not a save is waiting.
    void saveNow();
    // Saves now if a save is waiting (also one that failed).
    void flush();
    // Drops a waiting save, also one that failed.
    void cancel();
    bool isPending() const { return timer_.isActive(); }

private:
    void run();

    const std::chrono::milliseconds pause_;
    const std::chrono::milliseconds maxWait_;
    const std::chrono::milliseconds retryWait_;
    std::function<bool()> save_;
    QTimer timer_;
    QElapsedTimer sinceFirstEdit_;
    // The timer waits to try a failed save again, not for edits to pause.
    bool retrying_ = false;
};

} // namespace qm
