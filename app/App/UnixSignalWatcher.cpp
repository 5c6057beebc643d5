/*
 * Carries signals out of the handler and into Qt's event loop over a socket pair. onSignal writes
 * the number as one byte to fds_[1], the notifier on fds_[0] wakes the loop, and drain emits
 * signalReceived for it. The handler reaches the write end through the file-wide writeFd, so that
 * is set before a handler is installed.
 */
#include "app/App/UnixSignalWatcher.hpp"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qm {

namespace {

volatile sig_atomic_t writeFd = -1;

void onSignal(int number)
{
    // write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    if (writeFd >= 0)
        (void)!::write(writeFd, &byte, 1);
    errno = saved;
}

sigset_t setOf(std::initializer_list<int> signalNumbers)
{
    sigset_t set;
    sigemptyset(&set);
    for (int number : signalNumbers)
        sigaddset(&set, number);
    return set;
}

} // namespace

void UnixSignalWatcher::holdUntilWatched(std::initializer_list<int> signalNumbers)
{
    const sigset_t set = setOf(signalNumbers);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

UnixSignalWatcher::UnixSignalWatcher(std::initializer_list<int> signalNumbers, QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0)
        return;
    writeFd = fds_[1];
    notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &UnixSignalWatcher::drain);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : signalNumbers) {
        if (::sigaction(number, &action, nullptr) == 0)
            watched_.append(number);
    }
    // A signal held since start arrives now, through the pipe.
    const sigset_t set = setOf(signalNumbers);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

UnixSignalWatcher::~UnixSignalWatcher()
{
    // Default handling returns before the descriptors close, so no handler writes to a closed one.
    for (int number : std::as_const(watched_))
        ::signal(number, SIG_DFL);
    writeFd = -1;
    for (int fd : fds_)
        if (fd >= 0)
            ::close(fd);
}

void UnixSignalWatcher::drain()
{
    unsigned char buffer[16];
    for (;;) {
        // The socket does not block: once it is empty, read gives -1 and the loop ends. Two
        // waiting signals may come as two bytes of one read.
        const ssize_t n = ::read(fds_[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i)
            emit signalReceived(buffer[i]);
    }
}

} // namespace qm
