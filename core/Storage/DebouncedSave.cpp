#include "core/Storage/DebouncedSave.hpp"

#include <algorithm>

namespace qm {

DebouncedSave::DebouncedSave(std::chrono::milliseconds pause, std::chrono::milliseconds maxWait,
                             std::function<void()> save)
    : pause_(pause), maxWait_(std::max(pause, maxWait)), save_(std::move(save))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { save_(); });
}

void DebouncedSave::schedule()
{
    if (!timer_.isActive())
        sinceFirstEdit_.start();
    const std::chrono::milliseconds left = maxWait_ - std::chrono::milliseconds(sinceFirstEdit_.elapsed());
    timer_.start(std::clamp(left, std::chrono::milliseconds(0), pause_));
}

void DebouncedSave::flush()
{
    if (!timer_.isActive())
        return;
    timer_.stop();
    save_();
}

void DebouncedSave::cancel() { timer_.stop(); }

} // namespace qm
