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
// What the open studio may hold for the whole file beyond what it holds for a screenful:
// the rows on screen whatever the count, so little more than nothing.
constexpr double keptBudgetMiB = 4;

WorldClockZone zone(int i)
{
    static const QStringList identifiers = {
        QStringLiteral("Europe/London"),    QStringLiteral("America/New_York"), QStringLiteral("Asia/Tokyo"),
        QStringLiteral("Australia/Sydney"), QStringLiteral("Asia/Kolkata"),     QStringLiteral("America/Sao_Paulo"),
        QStringLiteral("Africa/Nairobi"),   QStringLiteral("Europe/Zurich"),    QStringLiteral("Pacific/Auckland")};
    WorldClockZone z;
    z.id = QUuid::createUuid();
    z.cityName = QStringLiteral("City %1").arg(i);
    z.timeZoneIdentifier = identifiers.at(i % identifiers.size());
    z.sortOrder = i;
    z.updatedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + i, Qt::UTC);
    return z;
}

class Fixture {
public:
    Fixture() { desk_.coordinator().setModuleEnabled(true, ModuleID::utilities); }
    static Fixture& shared() { return bench::Shared<Fixture>::get(); }
    static void release() { bench::Shared<Fixture>::release(); }

    MicroUtilitiesModuleRuntime& studio() { return desk_.runtime<MicroUtilitiesModuleRuntime>(ModuleID::utilities); }
    UtilityStudioView* view()
    {
        QWidget* panel = studio().panelController().panel();
        return panel ? panel->findChild<UtilityStudioView*>() : nullptr;
    }
    std::string count() const { return bench::countText(full_.size()); }
    const QList<WorldClockZone>& full() const { return full_; }

    // The clock shows these from now on.
    void useZones(const QList<WorldClockZone>& zones)
    {
        (void)PortableStorage(desk_.dataFolder()).saveWorldClockZones(zones);
        studio().store().reloadZones();
    }
    void open(UtilityStudioTab tab)
    {
        studio().openStudio(tab);
        paint();
    }
    void paint() { bench::paintPanel(studio().panelController()); }
    void close() { bench::closePanel(studio().panelController()); }

private:
    QList<WorldClockZone> full_;
    // No network: the rates stay the offline ones.
    bench::BenchCoordinator desk_{[this](const QString& data) {
        qputenv("QUILLMOOR_RATES_URL", "http://127.0.0.1:9");
        full_ = bench::fullestList<WorldClockZone>(PortableStorage(data), PortableStorage::worldClockZonesFilename,
                                                   &zone, WorldClockZone::leastFileBytes);
        (void)PortableStorage(data).saveWorldClockZones(full_);
    }};
};

void BM_StudioOpenOnTheClock(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        record("studio open on the world clock to painted, " + fixture.count() + " clocks", openBudgetMs,
               [&] { fixture.open(UtilityStudioTab::worldClock); });
        fixture.close();
    }
}

void BM_StudioOpenOnTheCalculator(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        record("studio open on the calculator to painted, " + fixture.count() + " clocks", openBudgetMs,
               [&] { fixture.open(UtilityStudioTab::calculator); });
        fixture.close();
    }
}

void BM_ClockTickToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    fixture.open(UtilityStudioTab::worldClock);
    QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state) {
        now = now.addSecs(1);
        record("clock tick to painted, " + fixture.count() + " clocks", frameBudgetMs, [&] {
            fixture.studio().store().setNow(now);
            fixture.paint();
        });
    }
    fixture.close();
}

void BM_ClockScrollToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    fixture.open(UtilityStudioTab::worldClock);
    QScrollBar* bar = fixture.view()->worldClockTab()->list()->verticalScrollBar();
    int step = bar->pageStep();
    for (auto _ : state) {
        if (bar->value() + step > bar->maximum() || bar->value() + step < 0)
            step = -step;
        record("clock page scrolled to painted, " + fixture.count() + " clocks", frameBudgetMs, [&] {
            bar->setValue(bar->value() + step);
            fixture.paint();
        });
    }
    fixture.close();
}

void BM_ClockMemory(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        bench::HeldMemory figure{"studio memory on the world clock, " + fixture.count() + " clocks", keptBudgetMiB};
        for (const bool screenful : {true, false}) {
            fixture.useZones(screenful ? fixture.full().first(8) : fixture.full());
            fixture.open(UtilityStudioTab::worldClock); // anything a first opening loads
            fixture.close();
            (screenful ? figure.screenfulMiB : figure.longListMiB) =
                bench::heldMiB(3, [&] { fixture.studio().openStudio(UtilityStudioTab::worldClock); });
        }
        bench::heldMemoryFigures().push_back(figure);
    }
}

BENCHMARK(BM_StudioOpenOnTheClock)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudioOpenOnTheCalculator)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClockTickToPainted)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClockScrollToPainted)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClockMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWidgetBenchmarks(argc, argv, [] {
        Fixture::release();
        const int over = bench::printMedians() + bench::printHeldMemory();
        return over == 0 ? 0 : 2;
    });
}
