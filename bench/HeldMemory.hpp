#pragma once

// The resident memory a view takes as it opens over a long list, beyond what the same
// view takes over a screenful: what grows with the list. Each opening is measured in a
// child process of its own (tests/support/MemoryUse.hpp), so that nothing an earlier
// opening left counts, after an opening in this process, so that what any first opening
// loads (fonts, the panel's window) is not counted either. Nothing is painted in the
// child: Qt paints large areas on threads of a pool, which a child process does not have.

#include "bench/BenchFigures.hpp"
#include "bench/PanelBench.hpp"
#include "bench/WidgetBenchMain.hpp"
#include "platform/FreedMemory.hpp"
#include "tests/support/FileStates.hpp"
#include "tests/support/MemoryUse.hpp"

#include <cstdio>
#include <string>
#include <vector>

namespace qm::bench {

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

// What the panel holds once shown over the whole list and over a screenful, each the
// median of three openings; the view's file is left holding the whole list. The whole list
// goes first: what its reading freed in this process makes room for the screenful's, so
// the difference errs on the large side.
inline void measureHeldMemory(const ListPanel& panel, const std::string& what, double budgetMiB)
{
    HeldMemory figure{what, budgetMiB};
    for (const bool screenful : {false, true}) {
        panel.fill(screenful);
        // Long settled, so that the openings measured do not read it again: what they
        // hold is the view's (a read leaves the heap it used to the allocator).
        test::lastWrittenAnHourAgo(panel.file);
        panel.open();
        panel.close();
        std::vector<double> kept;
        for (int i = 0; i < 3; ++i) {
            // What earlier openings freed goes back to the system first: reused in the
            // child, it would hide what the opening takes.
            FreedMemory::returnNow();
            kept.push_back(static_cast<double>(test::memoryUseOf(panel.show).keptBytes) / (1024.0 * 1024.0));
        }
        (screenful ? figure.screenfulMiB : figure.longListMiB) = median(kept);
    }
    panel.fill(false);
    heldMemoryFigures().push_back(figure);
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

// Runs the benchmarks of a view over a long list, the allocator set as the program sets it,
// then prints every figure; exit status 2 when one is over its budget.
template <typename Fixture> int runListBenchmarks(int argc, char** argv)
{
    FreedMemory::handBackLargeBlocksWhenFreed();
    return runWidgetBenchmarks(argc, argv, [] {
        Shared<Fixture>::release();
        return printMedians() + printHeldMemory() == 0 ? 0 : 2;
    });
}

} // namespace qm::bench
