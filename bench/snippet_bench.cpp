// The per-key path of text expansion: one typed key recorded, then a match against
// 1,000 snippets. Budget: 2 µs a key and no heap allocation. Every allocation of this
// program is counted (malloc, and so operator new, Qt and ICU) while keys are timed.
#include "tests/support/AllocationCount.hpp"
#include "core/Engines/SnippetMatcher.hpp"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr double budgetMicroseconds = 2.0;

qm::TextSnippet snippet(const QString& trigger)
{
    qm::TextSnippet s;
    s.id = QUuid::createUuid();
    s.title = trigger;
    s.trigger = trigger;
    s.expansion = QStringLiteral("Expansion of ") + trigger;
    s.updatedAt = QDateTime::currentDateTimeUtc();
    return s;
}

void runKeys(benchmark::State& state, const QList<qm::TextSnippet>& snippets, const QString& typing)
{
    qm::SnippetMatcher matcher(64);
    matcher.setSnippets(snippets);
    QList<QString> keys;
    for (const QChar c : typing)
        keys.append(QString(c));
    keys.append(QStringLiteral("👍🏽"));
    keys.append(QStringLiteral("é"));

    qsizetype next = 0;
    long matches = 0;
    long allocations = 0;
    {
        const qm::test::AllocationCount count;
        for (auto _ : state) {
            matcher.recordString(keys[next]);
            const auto match = matcher.match();
            matches += match.has_value();
            benchmark::DoNotOptimize(match);
            if (++next == keys.size())
                next = 0;
        }
        allocations = count.count();
    }
    state.counters["allocs_per_key"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["matches"] = static_cast<double>(matches);
    state.counters["budget_us"] = budgetMicroseconds;
}

// A thousand everyday triggers (";sig", ";addr12", "btw7", ...) and ordinary prose, some
// of which fires them.
void BM_SnippetKeyTypical(benchmark::State& state)
{
    QList<qm::TextSnippet> snippets;
    const char* stems[] = {";sig", ";addr", "btw", ";date", "@@mail", ";ty", "xx", ";lorem"};
    for (int i = 0; i < 1000; ++i)
        snippets.append(snippet(QString::fromUtf8(stems[i % 8]) + QString::number(i / 8)));
    runKeys(state, snippets,
            QStringLiteral("Dear team, thanks btw3 for the notes ;sig12 on the report; see ;date0 and "
                           "the address ;addr7.\nxx1 and more text without triggers at all. "));
}
BENCHMARK(BM_SnippetKeyTypical)->Repetitions(7)->ReportAggregatesOnly(true);

// The worst case: every trigger ends with the same eight characters as the typed text,
// so each key walks eight levels deep before finding that no trigger is complete.
void BM_SnippetKeySharedSuffix(benchmark::State& state)
{
    QList<qm::TextSnippet> snippets;
    for (int i = 0; i < 1000; ++i)
        snippets.append(snippet(QStringLiteral("k%1aaaaaaaa").arg(i)));
    runKeys(state, snippets, QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa "));
}
BENCHMARK(BM_SnippetKeySharedSuffix)->Repetitions(7)->ReportAggregatesOnly(true);

// Prints the console table, then one line per benchmark with its median and budget.
class BudgetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime()
                    * benchmark::GetTimeUnitMultiplier(benchmark::kMicrosecond)
                    / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.aggregate_name == "median" && run.counters.count("allocs_per_key"))
                m_allocs[run.run_name.function_name] = run.counters.at("allocs_per_key");
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& [name, median] : m_medians)
            std::printf("%s per key: budget: <= %.1f us, median: %.3f us, allocations per key: %.0f\n", name.c_str(),
                        budgetMicroseconds, median, m_allocs[name]);
    }

private:
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_allocs;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
