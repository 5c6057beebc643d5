#pragma once

#include "SanitizerBuild.hpp"

#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::test {

// Resident memory of `work`, above what the process held before it: at its highest, and
// once it returned. Measured in a child process, so that nothing the parent ever touched
// counts and what `work` keeps dies with the child; -1 each when it could not be measured.
struct MemoryUse {
    qint64 peakBytes = -1;
    qint64 keptBytes = -1;
};

namespace memory_use_detail {

// A "Vm...:" line of /proc/self/status, in bytes.
inline qint64 statusBytes(const char* field)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    qint64 kilobytes = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kilobytes = std::strtoll(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kilobytes < 0 ? -1 : kilobytes * 1024;
}

} // namespace memory_use_detail

// Resident memory of this process now, in bytes; -1 when it cannot be read. (Under the
// address sanitizer freed memory stays resident for a while: compare only outside it.)
inline qint64 residentBytes() { return memory_use_detail::statusBytes("VmRSS"); }

inline MemoryUse memoryUseOf(const std::function<void()>& work)
{
    using memory_use_detail::statusBytes;
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // The high-water mark starts again from what is resident now.
        const int refs = ::open("/proc/self/clear_refs", O_WRONLY);
        const bool reset = refs >= 0 && ::write(refs, "5", 1) == 1;
        if (refs >= 0)
            ::close(refs);
        const qint64 before = statusBytes("VmRSS");
        work();
        const qint64 after = statusBytes("VmRSS");
        const qint64 peak = statusBytes("VmHWM");
        const MemoryUse use{reset && peak >= 0 && before >= 0 ? peak - before : -1,
                            after >= 0 && before >= 0 ? after - before : -1};
        const bool sent = ::write(channel[1], &use, sizeof use) == static_cast<ssize_t>(sizeof use);
        ::_exit(sent ? 0 : 1);
    }
    ::close(channel[1]);
    MemoryUse use;
    if (child < 0 || ::read(channel[0], &use, sizeof use) != static_cast<ssize_t>(sizeof use))
        use = {};
    ::close(channel[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return use;
}

} // namespace qm::test
