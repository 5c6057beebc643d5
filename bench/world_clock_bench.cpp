// The utility studio over a world-clock file at its size limit (about 8,100 cities of the
// size people name them), offscreen on the in-memory desktop: the studio from the hot key's
// call until painted, on the clock and on another tab; a tick of the clock until painted; a
// page of scrolling until painted; and the memory the open studio holds over the whole file
// beyond what it holds over a screenful. Each figure ends as one line: its median against
// its budget.

#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/MicroUtilities/UtilityStudioView.hpp"
#include "app/Modules/MicroUtilities/WorldClockTab.hpp"
#include "bench/BenchCoordinator.hpp"
#include "bench/FullStore.hpp"
#include "bench/HeldMemory.hpp"
#include "bench/ListItems.hpp"
#include "bench/PanelBench.hpp"

#include <QAbstractScrollArea>
#include <benchmark/benchmark.h>

#include <utility>

using namespace qm;
using namespace qm::bench;

namespace {

class Fixture {
public:
    Fixture()
    {
        desk_.coordinator().setModuleEnabled(true, ModuleID::utilities);
        panel.show = [this] { studio().openStudio(tab); };
        panel.controller = [this]() -> FloatingPanelController& { return studio().panelController(); };
        panel.file = PortableStorage(desk_.dataFolder()).filePath(PortableStorage::worldClockZonesFilename);
        panel.fill = [this](bool screenful) {
            (void)PortableStorage(desk_.dataFolder()).saveWorldClockZones(screenful ? full_.first(8) : full_);
            studio().store().reloadZones();
        };
    }
    static Fixture& shared() { return bench::Shared<Fixture>::get(); }

    MicroUtilitiesModuleRuntime& studio() { return desk_.runtime<MicroUtilitiesModuleRuntime>(ModuleID::utilities); }
    UtilityStudioView* view() { return panel.controller().panel()->findChild<UtilityStudioView*>(); }
    std::string count() const { return bench::countText(full_.size()); }

    // The tab the studio opens on.
    UtilityStudioTab tab = UtilityStudioTab::worldClock;
    bench::ListPanel panel;

private:
    QList<WorldClockZone> full_;
    // No network: the rates stay the offline ones.
    bench::BenchCoordinator desk_{[this](const QString& data) {
        qputenv("QUILLMOOR_RATES_URL", "http://127.0.0.1:9");
        full_ = bench::fullestList<WorldClockZone>(PortableStorage(data), PortableStorage::worldClockZonesFilename,
                                                   &bench::zone, WorldClockZone::leastFileBytes);
        (void)PortableStorage(data).saveWorldClockZones(full_);
    }};
};

void BM_StudioOpenToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        for (const auto& [tab, name] : {std::pair(UtilityStudioTab::worldClock, "the world clock"),
                                        std::pair(UtilityStudioTab::calculator, "the calculator")}) {
            fixture.tab = tab;
            bench::timeOpenings(fixture.panel,
                                std::string("studio open on ") + name + " to painted, " + fixture.count() + " clocks",
                                openBudgetMs, 20);
        }
        fixture.tab = UtilityStudioTab::worldClock;
    }
}

void BM_ClockTickToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    fixture.panel.open();
    QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        now = now.addSecs(1);
        record("clock tick to painted, " + fixture.count() + " clocks", frameBudgetMs, [&] {
            fixture.studio().store().setNow(now);
            fixture.panel.paint();
        });
    }
    fixture.panel.close();
}

void BM_ClockScrollToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        fixture.panel.open();
        bench::timePageScrolls(fixture.panel, fixture.view()->worldClockTab()->list()->verticalScrollBar(),
                               "clock page scrolled to painted, " + fixture.count() + " clocks", frameBudgetMs, 60);
        fixture.panel.close();
    }
}

void BM_ClockMemory(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state)
        bench::measureHeldMemory(fixture.panel, "studio memory on the world clock, " + fixture.count() + " clocks",
                                 heldBudgetMiB);
}

BENCHMARK(BM_StudioOpenToPainted)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClockTickToPainted)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClockScrollToPainted)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClockMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runListBenchmarks<Fixture>(argc, argv); }
