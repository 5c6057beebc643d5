#include "platform/x11/SpawnedProcess.hpp"

#include <cerrno>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace qm {

std::shared_ptr<const SpawnedProcess> SpawnedProcess::watch(int pid)
{
    if (pid <= 0)
        return nullptr;
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0 && errno != ESRCH)
        return nullptr;
    // No such process any more: it ended (and was reaped) before we looked.
    return std::shared_ptr<const SpawnedProcess>(new SpawnedProcess(FileDescriptor(fd), fd < 0));
}

bool SpawnedProcess::hasEnded() const
{
    if (gone_)
        return true;
    // Readable once the process has exited.
    pollfd ended{pidfd_.get(), POLLIN, 0};
    return ::poll(&ended, 1, 0) > 0;
}

} // namespace qm
