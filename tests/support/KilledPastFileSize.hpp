#pragma once

#include "core/Storage/BackgroundClose.hpp"

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {

// Runs `write` in a child process whose files may not grow past `limit` bytes: a write past
// it ends the child with SIGXFSZ in the middle, as a kill would. True when it ended so.
inline bool killedPastFileSize(rlim_t limit, const std::function<void()>& write)
{
    // A child forked while the closing thread holds its lock would wait for it for ever.
    BackgroundClose::waitForDone();
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const rlimit noCore{0, 0};
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::signal(SIGXFSZ, SIG_DFL);
        sigset_t fileSize;
        sigemptyset(&fileSize);
        sigaddset(&fileSize, SIGXFSZ);
        ::sigprocmask(SIG_UNBLOCK, &fileSize, nullptr);
        write();
        ::_exit(3);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

} // namespace qm::test
