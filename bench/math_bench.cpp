// MathCurrencyEngine::evaluate against its budgets: arithmetic ≤ 20 µs, a time-zone
// question ≤ 100 µs (median of repetitions).
#include "core/Engines/MathCurrencyEngine.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Times MathCurrencyEngine::evaluate on five fixed queries and holds each median against a budget.
// evaluateLoop attaches the budget to the run as a counter, BudgetReporter picks it up together
// with the median while the library reports, and main turns the comparison into the exit status.
// The queries share one engine, built at first use from the offline rates and a clock that returns
// the same instant at each call, so the time of day does not sway a figure.
const qm::MathCurrencyEngine& engine()
{
    static const qm::MathCurrencyEngine instance(qm::CurrencyCache::offlineFallback(),
                                                 [] { return QDateTime::fromSecsSinceEpoch(1768478400, Qt::UTC); });
    return instance;
}

void evaluateLoop(benchmark::State& state, const QString& query, double budgetMicros)
{
    // A query without a result would make a fast but empty figure. This first call also builds the
    // engine, which keeps that cost out of the loop.
    if (!engine().evaluate(query)) {
        state.SkipWithError("no result");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine().evaluate(query));
    }
    state.counters["budget_us"] = budgetMicros;
}

void BM_EvaluateArithmetic(benchmark::State& state)
{
    evaluateLoop(state, QStringLiteral("2^10 / 3 + sqrt(16) * (1.5 - 0.25) % 7"), 20);
}

void BM_EvaluateArithmeticLong(benchmark::State& state)
{
    evaluateLoop(
        state, QStringLiteral("max(1, 2, 3) * (4 + 5) / 6 - round(7.5) + abs(-8) * 9 ^ 2 - min(10, 11) + pi * e"), 20);
}

void BM_EvaluateTimeBetweenPlaces(benchmark::State& state)
{
    evaluateLoop(state, QStringLiteral("9:30 pm london to tokyo"), 100);
}

void BM_EvaluateTimeAtPlace(benchmark::State& state) { evaluateLoop(state, QStringLiteral("time in sydney"), 100); }

void BM_EvaluateTimeFixedOffset(benchmark::State& state) { evaluateLoop(state, QStringLiteral("10 pst to est"), 100); }

// The unit matters beyond display: GetAdjustedRealTime gives the time in it, and printBudgets
// compares that with a budget in microseconds.
BENCHMARK(BM_EvaluateArithmetic)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_EvaluateArithmeticLong)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_EvaluateTimeBetweenPlaces)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_EvaluateTimeAtPlace)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_EvaluateTimeFixedOffset)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

// Console output as usual, plus one closing line per benchmark with its median and budget.
class BudgetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            // Mean, deviation and other aggregates pass by. The counter is aggregated too, but the
            // median of nine equal budgets is that budget.
            if (run.aggregate_name == "median") {
                const auto budget = run.counters.find("budget_us");
                medians_[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                        budget == run.counters.end() ? 0.0 : double(budget->second)};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool printBudgets() const
    {
        bool within = true;
        for (const auto& [name, figure] : medians_) {
            // A median equal to the budget passes; 21.30 against 20 does not, and one such miss
            // makes the whole result false.
            const bool ok = figure.first <= figure.second;
            within = within && ok;
            std::printf("%s: budget: ≤ %.0f µs, median: %.2f µs%s\n", name.c_str(), figure.second, figure.first,
                        ok ? "" : "  OVER BUDGET");
        }
        return within;
    }

private:
    std::map<std::string, std::pair<double, double>> medians_;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.printBudgets() ? 0 : 1;
}
