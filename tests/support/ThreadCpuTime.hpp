#pragma once

#include <time.h>

namespace qm::test {

// CPU time of the calling thread, in milliseconds: what the thread itself spends, however
// busy the machine is, where the time on the clock also counts the turns other programs
// took.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace qm::test
