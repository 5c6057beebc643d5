#pragma once

// The resident memory a program still holds some seconds after a piece of work ended (an
// export, a round of views), beyond what it held before: samples in MiB, printed as one
// line against a budget in MiB.

#include "bench/DesktopBench.hpp"

#include <QElapsedTimer>

#include <cstdio>
#include <string>
#include <vector>

namespace qm::bench {

// Runs the event loop for `ms`, as the program idles: what a moment later hands back runs.
inline void idleFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    runEventsUntil([&] { return clock.elapsed() >= ms; }, ms + 1000);
}

struct KeptMemory {
    std::string what;
    double budgetMiB = 0;
    std::vector<double> samplesMiB;

    // Its median against its budget; 1 when over it.
    int print() const
    {
        if (samplesMiB.empty())
            return 0;
        const double mid = median(samplesMiB);
        const bool within = mid <= budgetMiB;
        std::printf("%s: budget: median <= %.0f MiB, median: %.1f MiB %s (%zu samples)\n", what.c_str(), budgetMiB,
                    mid, within ? "(within budget)" : "(OVER BUDGET)", samplesMiB.size());
        return within ? 0 : 1;
    }
};

} // namespace qm::bench
