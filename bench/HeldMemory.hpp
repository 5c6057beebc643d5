#pragma once

// The resident memory a view takes as it opens over a long list, beyond what the same
// view takes over a screenful: what grows with the list. Each opening is measured in a
// child process of its own (tests/support/MemoryUse.hpp), so that nothing an earlier
// opening left counts; the view should have been opened once before, so that what any
// first opening loads (fonts, the panel's window) is not counted either. Nothing is
// painted in the child: Qt paints large areas on threads of a pool, which a child
// process does not have.

#include "bench/BenchFigures.hpp"
#include "tests/support/MemoryUse.hpp"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace qm::bench {

// What `open` holds once it returned, in MiB: the median of `samples` openings.
inline double heldMiB(int samples, const std::function<void()>& open)
{
    std::vector<double> kept;
    for (int i = 0; i < samples; ++i)
        kept.push_back(static_cast<double>(test::memoryUseOf(open).keptBytes) / (1024.0 * 1024.0));
    return median(kept);
}

struct HeldMemory {
    std::string what;
    double budgetMiB = 0;
    double longListMiB = 0;
    double screenfulMiB = 0;
};

inline std::vector<HeldMemory>& heldMemoryFigures()
{
    static std::vector<HeldMemory> all;
    return all;
}

// One line a figure; gives how many are over their budget.
inline int printHeldMemory()
{
    int over = 0;
    for (const HeldMemory& figure : heldMemoryFigures()) {
        const double grown = figure.longListMiB - figure.screenfulMiB;
        const bool within = grown <= figure.budgetMiB;
        over += within ? 0 : 1;
        std::printf("%s: budget: held beyond a screenful's <= %.0f MiB, median: %.1f MiB %s (%.1f MiB held, "
                    "%.1f MiB over a screenful)\n",
                    figure.what.c_str(), figure.budgetMiB, grown, within ? "(within budget)" : "(OVER BUDGET)",
                    figure.longListMiB, figure.screenfulMiB);
    }
    return over;
}

} // namespace qm::bench
