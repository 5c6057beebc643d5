// Load + save round trips of the JSON file store, against their budgets (the "budget_us"
// counter beside each figure). Each save includes the flush to disk, whose wait is the
// difference between the Time and the CPU columns: on a busy disk it alone can take most of
// a budget. The "min" row shows the figure with the least interference from other work on
// the machine.
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/PortableStorage.hpp"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

double minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

void BM_AppSettingsLoadSave(benchmark::State& state)
{
    QTemporaryDir dir;
    qm::PortableStorage storage(dir.path());
    (void)storage.saveAppSettings(qm::AppSettings());
    for (auto _ : state) {
        qm::AppSettings settings = storage.loadAppSettings();
        settings.tesselGridRows = settings.tesselGridRows == 6 ? 7 : 6;
        if (storage.saveAppSettings(settings))
            state.SkipWithError("save failed");
    }
    state.counters["budget_us"] = 1000;
}
BENCHMARK(BM_AppSettingsLoadSave)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

void BM_QuickLinks1000LoadSave(benchmark::State& state)
{
    QTemporaryDir dir;
    qm::PortableStorage storage(dir.path());
    QList<qm::QuickLinkItem> items;
    for (int i = 0; i < 1000; ++i) {
        qm::QuickLinkItem item;
        item.id = QUuid::createUuid();
        item.title = QStringLiteral("Link number %1").arg(i);
        item.target = QStringLiteral("https://example.org/search?q={query}&page=%1").arg(i);
        item.iconName = QStringLiteral("link");
        item.category = QStringLiteral("Web");
        item.isSearchTemplate = i % 2 == 0;
        if (i % 10 == 0)
            item.hotkey = QStringLiteral("⌃⌥%1").arg(i % 10);
        item.updatedAt = qm::IsoDate::nowUtc();
        items.append(item);
    }
    (void)storage.saveQuickLinks(items);
    for (auto _ : state) {
        QList<qm::QuickLinkItem> loaded = storage.loadQuickLinks();
        if (loaded.size() != 1000)
            state.SkipWithError("load gave the defaults");
        loaded.first().title = loaded.first().title + QLatin1Char('x');
        if (storage.saveQuickLinks(loaded))
            state.SkipWithError("save failed");
    }
    state.counters["budget_us"] = 10000;
}
BENCHMARK(BM_QuickLinks1000LoadSave)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ComputeStatistics("min", minimum)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
