#include "core/Storage/DebouncedSave.hpp"

#include <algorithm>

namespace qm {

DebouncedSave::DebouncedSave(std::chrono::milliseconds pause, std::chrono::milliseconds maxWait,
                             std::function<bool()> save, std::chrono::milliseconds retryWait)
    : pause_(pause), maxWait_(std::max(pause, maxWait)), retryWait_(retryWait), save_(std::move(save))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { run(); });
}

void DebouncedSave::schedule()
{
    // After a failed save the next edit starts a wait of its own: the clock of the edits
    // the failure left unwritten would have it save at every key.
    if (!timer_.isActive() || retrying_)
        sinceFirstEdit_.start();
    retrying_ = false;
    const std::chrono::milliseconds left = maxWait_ - std::chrono::milliseconds(sinceFirstEdit_.elapsed());
    timer_.start(std::clamp(left, std::chrono::milliseconds(0), pause_));
}

void DebouncedSave::saveNow() { run(); }

void DebouncedSave::flush()
{
    if (timer_.isActive())
        run();
}

void DebouncedSave::cancel()
{
    timer_.stop();
    retrying_ = false;
}

void DebouncedSave::run()
{
    timer_.stop();
    retrying_ = false;
    if (save_())
        return;
    // What was not written waits on: nothing the disk later has room for is lost.
    retrying_ = true;
    timer_.start(retryWait_);
}

} // namespace qm
