// The grid overlay over a presets file at its size limit (about 6,200 presets of the size
// people name them), offscreen on the in-memory desktop: the overlay from the hot key's call
// until painted, a page of the preset strip scrolled until painted, and the memory the open
// overlay holds over the whole file beyond what it holds over a screenful of presets. Each
// figure ends as one line: its median against its budget.

#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselOverlayView.hpp"
#include "app/Modules/Tessel/TesselPresets.hpp"
#include "bench/BenchCoordinator.hpp"
#include "bench/FullStore.hpp"
#include "bench/HeldMemory.hpp"
#include "bench/ListItems.hpp"
#include "bench/PanelBench.hpp"

#include <QAbstractScrollArea>
#include <benchmark/benchmark.h>

using namespace qm;
using namespace qm::bench;

namespace {

class Fixture {
public:
    Fixture()
    {
        desk_.coordinator().setModuleEnabled(true, ModuleID::tessel);
        panel.show = [this] { runtime().triggerPrimaryAction(); };
        panel.controller = [this]() -> FloatingPanelController& { return *runtime().panelController(); };
        panel.file = PortableStorage(desk_.dataFolder()).filePath(PortableStorage::tesselPresetsFilename);
        panel.fill = [this](bool screenful) {
            (void)PortableStorage(desk_.dataFolder()).saveTesselPresets(screenful ? full_.first(8) : full_);
        };
    }
    static Fixture& shared() { return bench::Shared<Fixture>::get(); }

    TesselModuleRuntime& runtime() { return desk_.runtime<TesselModuleRuntime>(ModuleID::tessel); }
    QScrollBar* stripBar()
    {
        return panel.controller()
            .panel()
            ->findChild<QAbstractScrollArea*>(QStringLiteral("presetStrip"))
            ->verticalScrollBar();
    }
    std::string count() const { return bench::countText(full_.size()); }

    bench::ListPanel panel;

private:
    QList<TesselPreset> full_;
    bench::BenchCoordinator desk_{[this](const QString& data) {
        full_ = bench::fullestList<TesselPreset>(PortableStorage(data), PortableStorage::tesselPresetsFilename,
                                                 &bench::preset, TesselPreset::leastFileBytes);
        (void)PortableStorage(data).saveTesselPresets(full_);
    }};
};

void BM_OverlayOpenToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state)
        bench::timeOpenings(fixture.panel, "overlay open to painted, " + fixture.count() + " presets", openBudgetMs,
                            20);
}

void BM_PresetStripScrollToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        fixture.panel.open();
        bench::timePageScrolls(fixture.panel, fixture.stripBar(),
                               "preset strip page scrolled to painted, " + fixture.count() + " presets", frameBudgetMs,
                               60);
        fixture.panel.close();
    }
}

void BM_OverlayMemory(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state)
        bench::measureHeldMemory(fixture.panel, "overlay memory, " + fixture.count() + " presets", heldBudgetMiB);
}

BENCHMARK(BM_OverlayOpenToPainted)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresetStripScrollToPainted)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runListBenchmarks<Fixture>(argc, argv); }
