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
#include "bench/PanelBench.hpp"
#include "bench/WidgetBenchMain.hpp"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <benchmark/benchmark.h>

using namespace qm;
using qm::bench::record;

namespace {

constexpr double openBudgetMs = 100;
constexpr double frameBudgetMs = 16;
// What the open overlay may hold for the whole file beyond what it holds for a screenful:
// the chips' places (a few bytes each), not a widget per preset.
constexpr double keptBudgetMiB = 4;

TesselPreset preset(int i)
{
    const int cols = 2 + i % 4;
    TesselPreset p = TesselPresets::fromGrid(TesselGridSelection(i % cols, 0, 1, 1, cols, 2),
                                             QStringLiteral("Layout %1").arg(i));
    p.updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + i, Qt::UTC);
    return p;
}

class Fixture {
public:
    Fixture() { desk_.coordinator().setModuleEnabled(true, ModuleID::tessel); }
    static Fixture& shared() { return bench::Shared<Fixture>::get(); }
    static void release() { bench::Shared<Fixture>::release(); }

    TesselModuleRuntime& runtime() { return desk_.runtime<TesselModuleRuntime>(ModuleID::tessel); }
    TesselOverlayView* overlay()
    {
        QWidget* panel = runtime().panelController() ? runtime().panelController()->panel() : nullptr;
        return panel ? panel->findChild<TesselOverlayView*>() : nullptr;
    }
    std::string count() const { return bench::countText(full_.size()); }
    const QList<TesselPreset>& full() const { return full_; }

    // The overlay shows these from its next opening on.
    void usePresets(const QList<TesselPreset>& presets)
    {
        (void)PortableStorage(desk_.dataFolder()).saveTesselPresets(presets);
    }
    void open()
    {
        runtime().triggerPrimaryAction();
        paint();
    }
    void paint() { bench::paintPanel(*runtime().panelController()); }
    void close() { bench::closePanel(*runtime().panelController()); }

private:
    QList<TesselPreset> full_;
    bench::BenchCoordinator desk_{[this](const QString& data) {
        full_ = bench::fullestList<TesselPreset>(PortableStorage(data), PortableStorage::tesselPresetsFilename,
                                                 &preset, TesselPreset::leastFileBytes);
        (void)PortableStorage(data).saveTesselPresets(full_);
    }};
};

void BM_OverlayOpenToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        record("overlay open to painted, " + fixture.count() + " presets", openBudgetMs, [&] { fixture.open(); });
        fixture.close();
    }
}

void BM_PresetStripScrollToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    fixture.open();
    QScrollBar* bar =
        fixture.overlay()->findChild<QAbstractScrollArea*>(QStringLiteral("presetStrip"))->verticalScrollBar();
    int step = bar->pageStep();
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        record("preset strip page scrolled to painted, " + fixture.count() + " presets", frameBudgetMs, [&] {
            bar->setValue(bar->value() + step);
            fixture.paint();
        });
    }
    fixture.close();
}

void BM_OverlayMemory(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        bench::HeldMemory figure{"overlay memory, " + fixture.count() + " presets", keptBudgetMiB};
        for (const bool screenful : {true, false}) {
            fixture.usePresets(screenful ? fixture.full().first(8) : fixture.full());
            fixture.open(); // anything a first opening loads
            fixture.close();
            (screenful ? figure.screenfulMiB : figure.longListMiB) =
                bench::heldMiB(3, [&] { fixture.runtime().triggerPrimaryAction(); });
        }
        bench::heldMemoryFigures().push_back(figure);
    }
}

BENCHMARK(BM_OverlayOpenToPainted)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresetStripScrollToPainted)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv, [] {
        Fixture::release();
        const int over = bench::printMedians() + bench::printHeldMemory();
        return over == 0 ? 0 : 2;
    });
}
