#pragma once

// Figures a benchmark times itself, one sample per call, and reports at the end as a
// median (and a percentile) against its budget.

#include "bench/DesktopBench.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qm::bench {

struct Figure {
    double budgetMs = 0; // 0: shown for information, no budget
    std::vector<double> samplesMs;
    // What the budget holds: the median, or the 90th percentile of the samples.
    bool budgetOnP90 = false;
};

// Every figure of the process, by name.
inline std::map<std::string, Figure>& figures()
{
    static std::map<std::string, Figure> all;
    return all;
}

inline double percentile(std::vector<double> samples, double p)
{
    if (samples.empty()) {
        return 0;
    }
    std::sort(samples.begin(), samples.end());
    return samples[std::min(samples.size() - 1, static_cast<std::size_t>(p * static_cast<double>(samples.size())))];
}

// How long one call of `body` takes, in milliseconds.
template <typename F> double millisecondsOf(F&& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Times one call of `body` as a sample of the figure `name`.
template <typename F> void record(const std::string& name, double budgetMs, F&& body)
{
    Figure& figure = figures()[name];
    figure.budgetMs = budgetMs;
    figure.samplesMs.push_back(millisecondsOf(std::forward<F>(body)));
}

// One sample, in milliseconds, of how much longer something took than the same without
// what the figure names (`with` less `without`), against a budget on their median; both
// times are kept as figures for information too.
inline void recordBeyond(const std::string& name, double budgetMs, const std::string& withName, double withMs,
                         const std::string& withoutName, double withoutMs)
{
    figures()[withName + " (information)"].samplesMs.push_back(withMs);
    figures()[withoutName + " (information)"].samplesMs.push_back(withoutMs);
    Figure& beyond = figures()[name];
    beyond.budgetMs = budgetMs;
    beyond.samplesMs.push_back(withMs - withoutMs);
}

// Times one call of `body` as a sample of the figure `name`, whose budget holds its 90th
// percentile.
template <typename F> void recordAgainstP90(const std::string& name, double budgetMs, F&& body)
{
    figures()[name].budgetOnP90 = true;
    record(name, budgetMs, std::forward<F>(body));
}

// Prints one line a figure, its median (or 90th percentile) against its budget; gives how
// many are over.
inline int printMedians()
{
    int over = 0;
    for (const auto& [name, figure] : figures()) {
        const double mid = median(figure.samplesMs);
        if (figure.budgetMs > 0 && figure.budgetOnP90) {
            const double p90 = percentile(figure.samplesMs, 0.9);
            const bool within = p90 <= figure.budgetMs;
            over += within ? 0 : 1;
            std::printf("%s: budget: p90 <= %.0f ms, median: %.2f ms, p90: %.2f ms, most: %.2f ms %s (%zu samples)\n",
                        name.c_str(), figure.budgetMs, mid, p90, percentile(figure.samplesMs, 1.0),
                        within ? "(within budget)" : "(OVER BUDGET)", figure.samplesMs.size());
        } else if (figure.budgetMs > 0) {
            const bool within = mid <= figure.budgetMs;
            over += within ? 0 : 1;
            std::printf("%s: budget: median <= %.0f ms, median: %.2f ms %s (%zu samples)\n", name.c_str(),
                        figure.budgetMs, mid, within ? "(within budget)" : "(OVER BUDGET)", figure.samplesMs.size());
        } else {
            std::printf("%s: median: %.2f (%zu samples)\n", name.c_str(), mid, figure.samplesMs.size());
        }
    }
    return over;
}

// One line per figure; `held` names what the budget holds ("p99", "median").
inline void printFigures(const char* held)
{
    for (const auto& [name, figure] : figures()) {
        char budget[48] = "no budget";
        if (figure.budgetMs > 0) {
            std::snprintf(budget, sizeof budget, "budget: %s <= %.0f ms", held, figure.budgetMs);
        }
        std::printf("%s: %s, median: %.2f ms, p99: %.2f ms (%zu samples)\n", name.c_str(), budget,
                    median(figure.samplesMs), percentile(figure.samplesMs, 0.99), figure.samplesMs.size());
    }
}

} // namespace qm::bench
