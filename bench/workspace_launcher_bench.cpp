// The workspaces' quick launcher over 25,000 profiles (their file holds about that many of
// the size people make them), offscreen on the in-memory desktop: the launcher from the hot
// key's call until painted, an arrow key until painted, a profile launched by its digit
// until the closing panel is painted, and the memory the open launcher holds over the whole
// list beyond what it holds over a screenful. Each figure ends as one line: its median
// against its budget.

#include "app/Modules/Workspaces/WorkspaceQuickLauncherView.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "bench/BenchCoordinator.hpp"
#include "bench/FullStore.hpp"
#include "bench/HeldMemory.hpp"
#include "bench/ListItems.hpp"
#include "bench/PanelBench.hpp"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace qm;
using namespace qm::bench;

namespace {

constexpr int profileCount = 25'000;

QList<WorkspaceProfile> profiles(int count)
{
    QList<WorkspaceProfile> list;
    for (int i = 0; i < count; ++i)
        list << bench::profile(i);
    return list;
}

class Fixture {
public:
    Fixture()
    {
        desk_.coordinator().setModuleEnabled(true, ModuleID::workspaces);
        panel.show = [this] { runtime().triggerPrimaryAction(); };
        panel.controller = [this]() -> FloatingPanelController& { return runtime().panelController(); };
        panel.file = PortableStorage(desk_.dataFolder()).filePath(PortableStorage::workspacesFilename);
        panel.fill = [this](bool screenful) {
            (void)PortableStorage(desk_.dataFolder()).saveWorkspaces(profiles(screenful ? 8 : profileCount));
        };
    }
    static Fixture& shared() { return bench::Shared<Fixture>::get(); }

    WorkspacesModuleRuntime& runtime() { return desk_.runtime<WorkspacesModuleRuntime>(ModuleID::workspaces); }
    WorkspaceQuickLauncherView* launcher()
    {
        return panel.controller().panel()->findChild<WorkspaceQuickLauncherView*>();
    }
    std::string count() const { return bench::countText(profileCount); }
    // Until the launch under way has ended (a profile of addresses ends at once).
    void waitForTheLaunch()
    {
        QElapsedTimer waited;
        waited.start();
        while (runtime().isLaunching() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    bench::ListPanel panel;

private:
    bench::BenchCoordinator desk_{[](const QString& data) {
        const QList<WorkspaceProfile> list = profiles(profileCount);
        if (!PortableStorage(data).fitsInFile(PortableStorage::workspacesFilename, list))
            qFatal("25,000 profiles do not fit in their file");
        (void)PortableStorage(data).saveWorkspaces(list);
    }};
};

void BM_LauncherOpenToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state)
        bench::timeOpenings(fixture.panel, "quick launcher open to painted, " + fixture.count() + " profiles",
                            openBudgetMs, 20);
}

void BM_LauncherArrowToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    fixture.panel.open();
    int i = 0;
    for (auto _ : state) {
        record("quick launcher arrow key to painted, " + fixture.count() + " profiles", keyBudgetMs, [&] {
            bench::pressKey(fixture.launcher(), i++ % 3 == 2 ? Qt::Key_Up : Qt::Key_Down);
            fixture.panel.paint();
        });
    }
    fixture.panel.close();
}

void BM_LaunchByDigitToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        fixture.panel.open();
        record("quick launcher digit launch to painted, " + fixture.count() + " profiles", keyBudgetMs, [&] {
            bench::pressKey(fixture.launcher(), Qt::Key_3, QStringLiteral("3"));
            fixture.panel.paint();
        });
        fixture.panel.close();
        fixture.waitForTheLaunch();
    }
}

void BM_LauncherMemory(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state)
        bench::measureHeldMemory(fixture.panel, "quick launcher memory, " + fixture.count() + " profiles",
                                 heldBudgetMiB);
}

BENCHMARK(BM_LauncherOpenToPainted)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LauncherArrowToPainted)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaunchByDigitToPainted)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LauncherMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runListBenchmarks<Fixture>(argc, argv); }
