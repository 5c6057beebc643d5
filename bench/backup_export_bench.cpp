// The backup export with every data file full (bench/FullStores.hpp), offscreen on the
// in-memory desktop, as the settings page's button makes it: how long the UI thread is
// away from its events while the backup is gathered and written (the longest gap between
// two turns of the event loop, the button's own call included), and the resident memory
// 5 s after the export beyond what the program held before it; and the palette opened
// (until painted) 0.1 to 0.6 s into an export, beyond the same opening without one. Each
// figure ends as one line: its median against its budget.

#include "app/App/AppCoordinator.hpp"
#include "bench/BenchFigures.hpp"
#include "bench/FullDesk.hpp"
#include "bench/KeptMemory.hpp"
#include "bench/PaletteBench.hpp"
#include "bench/WidgetBenchMain.hpp"
#include "platform/FreedMemory.hpp"

#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace qm;
using namespace qm::bench;

namespace {

constexpr double answerBudgetMs = 50;
constexpr double paletteBeyondBudgetMs = 50;
constexpr double keptBudgetMiB = 20;
constexpr int settleMs = 5000;

class Fixture : public FullDesk {
public:
    static Fixture& shared() { return Shared<Fixture>::get(); }

    QString destination(int i) const { return path(QStringLiteral("backup-%1.quillmoor-backup.json").arg(i)); }
};

KeptMemory& kept()
{
    static KeptMemory figure{"backup export: resident memory 5 s after beyond before", keptBudgetMiB, {}};
    return figure;
}

void BM_ExportUIAnswerAndMemory(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    AppCoordinator& coordinator = fixture.coordinator();
    int exports = 0;
    for (auto _ : state) {
        // What earlier work let go is the system's again: the program at rest.
        idleFor(1500);
        FreedMemory::returnNow();
        const double before = residentMiB();

        fixture.dialogs().saveAnswers.push_back(fixture.destination(exports++));
        // The longest the event loop is away, from the button's call until the status says
        // how the export went.
        QElapsedTimer sinceTurn;
        double longestMs = 0;
        QTimer turns;
        turns.setInterval(1);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            longestMs = std::max(longestMs, static_cast<double>(sinceTurn.nsecsElapsed()) / 1e6);
            sinceTurn.restart();
        });
        sinceTurn.start();
        coordinator.exportBackupViaPanel();
        longestMs = std::max(longestMs, static_cast<double>(sinceTurn.nsecsElapsed()) / 1e6);
        sinceTurn.restart();
        turns.start();
        if (!runEventsUntil([&] { return !coordinator.isExportingBackup(); }, 120'000)) {
            state.SkipWithError("the export did not end");
            return;
        }
        turns.stop();
        if (coordinator.backupStatusIsError()) {
            state.SkipWithError(coordinator.backupStatusMessage().value_or(QString()).toStdString().c_str());
            return;
        }
        figures()["backup export: the UI thread away from its events at most"].samplesMs.push_back(longestMs);
        figures()["backup export: the UI thread away from its events at most"].budgetMs = answerBudgetMs;

        idleFor(settleMs);
        kept().samplesMiB.push_back(residentMiB() - before);
    }
}

BENCHMARK(BM_ExportUIAnswerAndMemory)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PaletteDuringAnExport(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    AppCoordinator& coordinator = fixture.coordinator();
    Palette palette(coordinator);
    int exports = 100;
    int round = 0;
    for (auto _ : state) {
        idleFor(1000);
        const double plainMs = millisecondsOf([&] { palette.open(coordinator); });
        palette.close();
        idleFor(300);

        fixture.dialogs().saveAnswers.push_back(fixture.destination(exports++));
        coordinator.exportBackupViaPanel();
        // Alt+Space a while into the export, at another moment each time.
        idleFor(100 + 100 * (round++ % 6));
        const bool exporting = coordinator.isExportingBackup();
        const double duringMs = millisecondsOf([&] { palette.open(coordinator); });
        palette.close();
        if (!runEventsUntil([&] { return !coordinator.isExportingBackup(); }, 120'000)) {
            state.SkipWithError("the export did not end");
            return;
        }
        if (!exporting)
            continue; // over before the palette opened: no sample
        recordBeyond("palette during a full-size export: opening beyond one without", paletteBeyondBudgetMs,
                     "palette opened to painted during a full-size export", duringMs,
                     "palette opened to painted, no export", plainMs);
    }
}

BENCHMARK(BM_PaletteDuringAnExport)->Iterations(12)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    FreedMemory::handBackLargeBlocksWhenFreed();
    return runWidgetBenchmarks(argc, argv, [] {
        Shared<Fixture>::release();
        return printMedians() + kept().print() == 0 ? 0 : 2;
    });
}
