#pragma once

// Shared by the benchmarks that need an X11 desktop: without one they run themselves
// again under the private test desktop (scripts/with-test-desktop.sh).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "tests/support/MemoryUse.hpp"

namespace qm::bench {

// Replaces the process with itself on a fresh test desktop when there is no display.
inline void ensureDesktop(int argc, char** argv, const char* sourceFile)
{
    if (std::getenv("DISPLAY") && *std::getenv("DISPLAY")) {
        return;
    }
    std::string script(sourceFile);
    script = script.substr(0, script.rfind("/bench/")) + "/scripts/with-test-desktop.sh";
    std::vector<char*> args;
    args.push_back(const_cast<char*>("bash"));
    args.push_back(script.data());
    for (int i = 0; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    args.push_back(nullptr);
    execvp("bash", args.data());
    std::perror("cannot start the test desktop");
    std::exit(2);
}

// Runs the event loop until `done` holds; false after `timeoutMs`. It sleeps until an
// event comes, as the program does, and looks again at least every millisecond: a loop
// that only polls would spin a core of its own and take it from what is measured.
template <typename F> bool runEventsUntil(F done, int timeoutMs = 3000)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(1);
    tick.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// CPU time of the calling thread: beside a wall-clock figure, it tells work from waiting
// for a core on a busy machine.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Resident memory of this process now, in MiB.
inline double residentMiB() { return static_cast<double>(test::residentBytes()) / (1024.0 * 1024.0); }

// A process the bench starts (a field, a clipboard owner), ended with the object: asked
// to, then made to.
struct ChildProcess {
    QProcess process;

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess()
    {
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
};

inline double median(std::vector<double> samples)
{
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    const std::size_t mid = samples.size() / 2;
    return samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
}

} // namespace qm::bench
