// Load + save round trips of the JSON file store, against their budgets.
#include "core/Storage/PortableStorage.hpp"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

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
BENCHMARK(BM_AppSettingsLoadSave)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
