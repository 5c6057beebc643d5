// The program's resident memory after one round of the views over a user's data, every
// data file full (bench/FullStores.hpp), offscreen on the in-memory desktop: the command
// palette with a query typed, the snippet picker, the utility studio's world clock, the
// Tessel overlay, the workspaces' quick launcher and the quick notes turned through their
// seven pages, each opened as its hot key opens it and closed again; then 5 s idle, as a
// user leaves the program. The figure is what it holds then beyond what it held before the
// round; beside it, for information, what each view left, a second after it closed.

#include "app/App/AppCoordinator.hpp"
#include "app/App/FloatingPanelController.hpp"
#include "app/App/QuillmoorAppDelegate.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/Modules/QuickNotes/QuickNotesStore.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/UI/CommandPaletteView.hpp"
#include "bench/BenchCoordinator.hpp"
#include "bench/BenchFigures.hpp"
#include "bench/FullStores.hpp"
#include "bench/KeptMemory.hpp"
#include "bench/PanelBench.hpp"
#include "bench/WidgetBenchMain.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "platform/FreedMemory.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace qm;
using namespace qm::bench;

namespace {

constexpr double keptBudgetMiB = 20;
constexpr int settleMs = 5000;

// One view: opened with what a user does in it, and closed.
struct View {
    std::string name;
    std::function<void()> openAndUse;
    std::function<void()> close;
};

// Dismisses a floating panel and waits for its fade and its content to go.
void dismiss(FloatingPanelController& panel)
{
    panel.dismiss();
    runEventsUntil([&] { return !panel.isVisible() && !panel.isDismissing(); }, 5000);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Shows a floating panel's content whole.
void painted(FloatingPanelController& panel)
{
    runEventsUntil([&] { return panel.isVisible(); }, 5000);
    if (panel.panel())
        (void)panel.panel()->grab();
    idleFor(300);
}

class Fixture {
public:
    Fixture()
    {
        desk_.coordinator().moduleRegistry().enableAll();
        desk_.coordinator().completeOnboarding();
        // The start as the program makes it: modules started, panels made.
        delegate_.applicationDidFinishLaunching();
        idleFor(1500);
    }
    static Fixture& shared() { return Shared<Fixture>::get(); }

    std::vector<View> views()
    {
        AppCoordinator& c = desk_.coordinator();
        auto& snippets = desk_.runtime<SnippetsModuleRuntime>(ModuleID::snippets);
        auto& studio = desk_.runtime<MicroUtilitiesModuleRuntime>(ModuleID::utilities);
        auto& tessel = desk_.runtime<TesselModuleRuntime>(ModuleID::tessel);
        auto& workspaces = desk_.runtime<WorkspacesModuleRuntime>(ModuleID::workspaces);
        auto& notes = desk_.runtime<QuickNotesModuleRuntime>(ModuleID::quicknotes);
        return {
            {"command palette",
             [this, &c] {
                 c.toggleCommandPalette();
                 FloatingPanelController& palette = *delegate_.commandPalettePanel();
                 painted(palette);
                 auto* view = palette.panel()->findChild<CommandPaletteView*>();
                 for (const QChar letter : QStringLiteral("order"))
                     pressKey(view->queryField(), Qt::Key_A + (letter.unicode() - u'a'), QString(letter));
                 idleFor(1000);
                 (void)palette.panel()->grab();
             },
             [this] { dismiss(*delegate_.commandPalettePanel()); }},
            {"snippet picker",
             [&snippets] {
                 snippets.triggerPrimaryAction();
                 painted(snippets.pickerController());
             },
             [&snippets] { dismiss(snippets.pickerController()); }},
            {"utility studio",
             [&studio] {
                 studio.openStudio(UtilityStudioTab::worldClock);
                 painted(studio.panelController());
             },
             [&studio] { dismiss(studio.panelController()); }},
            {"Tessel overlay",
             [&tessel] {
                 tessel.triggerPrimaryAction();
                 painted(*tessel.panelController());
             },
             [&tessel] { dismiss(*tessel.panelController()); }},
            {"workspaces' quick launcher",
             [&workspaces] {
                 workspaces.triggerPrimaryAction();
                 painted(workspaces.panelController());
             },
             [&workspaces] { dismiss(workspaces.panelController()); }},
            {"quick notes",
             [&notes] {
                 notes.triggerPrimaryAction();
                 painted(notes.panelController());
                 for (int dot = 1; dot < QuickNotesStore::pageCount; ++dot) {
                     notes.store().setSelectedDotIndex(dot);
                     idleFor(300);
                 }
             },
             [&notes] {
                 notes.closeScratchpad();
                 dismiss(notes.panelController());
             }},
        };
    }

private:
    BenchCoordinator desk_{[](const QString& data) { (void)FullStores::fill(data); }};
    QuillmoorAppDelegate delegate_{desk_.coordinator()};
};

KeptMemory& kept()
{
    static KeptMemory figure{"views round: resident memory 5 s after beyond before", keptBudgetMiB, {}};
    return figure;
}

void BM_ViewsRoundMemory(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    for (auto _ : state) {
        idleFor(1500);
        const double before = residentMiB();
        for (const View& view : fixture.views()) {
            const double opening = residentMiB();
            view.openAndUse();
            view.close();
            idleFor(1500);
            figures()["views round, information: MiB left a moment after the " + view.name + " closed"]
                .samplesMs.push_back(residentMiB() - opening);
        }
        idleFor(settleMs);
        kept().samplesMiB.push_back(residentMiB() - before);
    }
}

// One round a run, the first, as a user meets it: run the bench again for more samples.
BENCHMARK(BM_ViewsRoundMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    FreedMemory::handBackLargeBlocksWhenFreed();
    return runWidgetBenchmarks(argc, argv, [] {
        const int status = printMedians() + kept().print() == 0 ? 0 : 2;
        Shared<Fixture>::release();
        return status;
    });
}
