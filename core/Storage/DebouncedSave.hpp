#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <functional>

namespace qm {

// Holds a save back while edits keep coming, so a burst of typing costs one write: the
// save runs once the edits pause for `pause`, and at the latest `maxWait` after the first
// edit it has not written yet, so steady typing still reaches the disk. On the owner's
// thread only.
class DebouncedSave {
public:
    static constexpr std::chrono::milliseconds defaultMaxWait{2000};

    DebouncedSave(std::chrono::milliseconds pause, std::chrono::milliseconds maxWait, std::function<void()> save);
    DebouncedSave(const DebouncedSave&) = delete;
    DebouncedSave& operator=(const DebouncedSave&) = delete;

    // An edit happened.
    void schedule();
    // Saves now if a save is waiting.
    void flush();
    // Drops a waiting save.
    void cancel();
    bool isPending() const { return timer_.isActive(); }

private:
    const std::chrono::milliseconds pause_;
    const std::chrono::milliseconds maxWait_;
    std::function<void()> save_;
    QTimer timer_;
    QElapsedTimer sinceFirstEdit_;
};

} // namespace qm
