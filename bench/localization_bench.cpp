// Text lookup cost once the tables exist. Budget: ≤ 100 ns per key.
#include "core/I18n/LocalizationManager.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace qm;

namespace {

// Measures what LocalizationManager::string costs per call. The registered benchmarks time keys
// taken from the English table, a key meant to be absent and a key with replacements; a separate
// loop over the same English keys then yields one median. That median alone decides between exit
// status 0 and 2, while the budget_ns counters are just shown beside their figures. main asks for
// a table before anything else, so that building the tables is timed apart and stays out of the
// lookups.
constexpr double kBudgetNs = 100.0;

std::vector<QString> allKeys()
{
    const TextTable& english = QuillmoorLocales::table(AppLanguage::en);
    std::vector<QString> keys;
    // A plain QString copy would share the table's own buffer through implicit sharing. Building
    // from pointer and size allocates new characters, so a lookup has to compare two separate
    // strings.
    for (auto it = english.cbegin(); it != english.cend(); ++it)
        keys.emplace_back(QString(it.key().constData(), it.key().size())); // own copies, as callers hold
    return keys;
}

void BM_StringLookup(benchmark::State& state)
{
    LocalizationManager manager(static_cast<AppLanguage>(state.range(0)), nullptr, [] { return QStringList(); });
    const std::vector<QString> keys = allKeys();
    size_t i = 0;
    for (auto _ : state) {
        QString text = manager.string(keys[i]);
        benchmark::DoNotOptimize(text);
        // Walks the keys in a ring: with three keys, i goes 0, 1, 2, 0. The list must not be
        // empty, as the modulo would divide by zero.
        i = (i + 1) % keys.size();
    }
    state.counters["budget_ns"] = kBudgetNs;
}
BENCHMARK(BM_StringLookup)->Arg(static_cast<int>(AppLanguage::en))->Arg(static_cast<int>(AppLanguage::ja));

void BM_StringMissingKey(benchmark::State& state)
{
    LocalizationManager manager(AppLanguage::de, nullptr, [] { return QStringList(); });
    const QString key = QStringLiteral("no.such.key");
    for (auto _ : state) {
        QString text = manager.string(key);
        benchmark::DoNotOptimize(text);
    }
    state.counters["budget_ns"] = kBudgetNs;
}
BENCHMARK(BM_StringMissingKey);

void BM_StringWithReplacements(benchmark::State& state)
{
    LocalizationManager manager(AppLanguage::en, nullptr, [] { return QStringList(); });
    const QString key = QStringLiteral("Copied {count} items to {place}");
    const LocalizationManager::Replacements replacements = {{"count", "3"}, {"place", "Clipboard"}};
    for (auto _ : state) {
        QString text = manager.string(key, replacements);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_StringWithReplacements);

// Median over repeated passes over every key, for the summary line.
double medianLookupNs()
{
    LocalizationManager manager(AppLanguage::fr, nullptr, [] { return QStringList(); });
    const std::vector<QString> keys = allKeys();
    constexpr int kPasses = 2000;
    std::vector<double> samples;
    for (int run = 0; run < 15; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int pass = 0; pass < kPasses; ++pass) {
            for (const QString& key : keys) {
                QString text = manager.string(key);
                benchmark::DoNotOptimize(text);
            }
        }
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        // One sample spans 2000 passes, so the two clock reads hardly weigh: with 500 keys the
        // elapsed time is divided by 1,000,000 lookups.
        samples.push_back(elapsed.count() / (double(kPasses) * double(keys.size())));
    }
    std::sort(samples.begin(), samples.end());
    // Fifteen sorted samples give index 7, with seven on either side, so a few disturbed runs do
    // not move the result.
    return samples[samples.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    QuillmoorLocales::table(AppLanguage::en); // builds all 21 merged tables
    const std::chrono::duration<double, std::micro> build = std::chrono::steady_clock::now() - start;

    benchmark::Initialize(&argc, argv);
    // Initialize has already taken the flags it knows out of argv; what is left is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double median = medianLookupNs();
    std::printf("first use (all 21 tables built): %.1f µs\n", build.count());
    std::printf("string(key) lookup: budget: ≤ %.0f ns, median: %.1f ns %s\n", kBudgetNs, median,
                median <= kBudgetNs ? "(within budget)" : "(OVER BUDGET)");
    // 2 marks a missed budget, apart from the 1 for bad arguments.
    return median <= kBudgetNs ? 0 : 2;
}
