/*
 * Waits on a timer descriptor through a socket notifier: a change of the clock makes the
 * descriptor readable, and the read then fails with ECANCELED, which becomes clockWasSet. If the
 * timer cannot be made or armed, fd_ stays -1 and there is no notifier.
 */
#include "app/App/WallClockWatcher.hpp"

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace qm {

WallClockWatcher::WallClockWatcher(QObject* parent) : QObject(parent)
{
    fd_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ < 0)
        return;
    if (!arm()) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &WallClockWatcher::readCancellation);
}

WallClockWatcher::~WallClockWatcher()
{
    // The notifier goes before the descriptor it watches is closed.
    delete notifier_;
    if (fd_ >= 0)
        ::close(fd_);
}

bool WallClockWatcher::arm()
{
    // An expiry that never comes; only the cancellation is wanted.
    itimerspec neverDue{};
    neverDue.it_value.tv_sec = static_cast<time_t>(INT32_MAX);
    return ::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &neverDue, nullptr) == 0;
}

void WallClockWatcher::readCancellation()
{
    std::uint64_t expirations = 0;
    const ssize_t got = ::read(fd_, &expirations, sizeof expirations);
    if (got < 0 && errno == ECANCELED) {
        // Armed before listeners run, so a clock set again meanwhile is noticed too.
        arm();
        emit clockWasSet();
    }
}

} // namespace qm
