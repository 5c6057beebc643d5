/*
 * Arms a kernel timer descriptor and turns its expiry, seen by a socket notifier on the event
 * loop, into timeout(). Where no descriptor could be created, fallback_ leads into the same
 * fire(). active_ is shared by both paths and decides whether an expiry is still wanted.
 */
#include "app/Modules/MenuBarManager/ContinuousTimer.hpp"

#include <QSocketNotifier>
#include <cstdint>
#include <sys/timerfd.h>
#include <unistd.h>

namespace qm {

ContinuousTimer::ContinuousTimer(QObject* parent) : QObject(parent)
{
    // Non-blocking, so that the reads in stop() and fire() return at once when no expiry is
    // waiting.
    fd_ = ::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        notifier_->setEnabled(false);
        connect(notifier_.get(), &QSocketNotifier::activated, this, &ContinuousTimer::fire);
    }
    fallback_.setSingleShot(true);
    connect(&fallback_, &QTimer::timeout, this, &ContinuousTimer::fire);
}

ContinuousTimer::~ContinuousTimer()
{
    // The notifier goes first, as it must not watch a closed descriptor.
    notifier_.reset();
    if (fd_ >= 0)
        ::close(fd_);
}

void ContinuousTimer::start(std::chrono::milliseconds delay)
{
    active_ = true;
    if (fd_ < 0) {
        // Without a timer descriptor the monotonic clock is the best there is.
        fallback_.start(delay);
        return;
    }
    // At least 1 ms, since an all-zero expiry would disarm the timer. 1500 ms becomes 1 s and
    // 500,000,000 ns.
    const auto ms = std::max<std::chrono::milliseconds::rep>(1, delay.count());
    itimerspec expiry{};
    expiry.it_value.tv_sec = static_cast<time_t>(ms / 1000);
    expiry.it_value.tv_nsec = static_cast<long>((ms % 1000) * 1'000'000);
    ::timerfd_settime(fd_, 0, &expiry, nullptr);
    notifier_->setEnabled(true);
}

void ContinuousTimer::stop()
{
    active_ = false;
    fallback_.stop();
    if (fd_ < 0)
        return;
    const itimerspec disarm{};
    ::timerfd_settime(fd_, 0, &disarm, nullptr);
    notifier_->setEnabled(false);
    std::uint64_t expirations = 0;
    (void)::read(fd_, &expirations, sizeof expirations);
}

void ContinuousTimer::fire()
{
    if (fd_ >= 0) {
        std::uint64_t expirations = 0;
        if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations)
            return; // disarmed in between
        notifier_->setEnabled(false);
    }
    if (!active_)
        return;
    // Cleared before the signal, so that a slot may call start() again and keep the timer active.
    active_ = false;
    emit timeout();
}

} // namespace qm
