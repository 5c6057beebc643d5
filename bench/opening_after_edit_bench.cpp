// Every view that asks for its list again at each opening, with every data file at its size
// limit (bench/FullStores.hpp), offscreen on the in-memory desktop: each opened until
// painted right after an edit of its list (handed to the file's writer, which writes it
// meanwhile), against the same opening with no edit before it. The palette after a quick
// link is deleted, the quick-links launcher after the same, the workspaces' launcher after
// a profile is deleted and after one is moved, the grid overlay after a preset is deleted,
// the snippet picker after a snippet is edited, the utility studio's world clock after a
// city is removed, the scratchpad after a full page is edited. Each figure ends as one
// line: the median of what an opening after the edit takes beyond a plain one, against its
// budget (50 ms); both openings are shown for information.

#include "app/App/AppCoordinator.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/Modules/QuickLink/QuickLinkStore.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/Modules/QuickNotes/QuickNotesStore.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsStore.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "bench/FullDesk.hpp"
#include "bench/KeptMemory.hpp"
#include "bench/PaletteBench.hpp"
#include "bench/WidgetBenchMain.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <functional>
#include <string>

using namespace qm;
using namespace qm::bench;

namespace {

constexpr double beyondBudgetMs = 50;
constexpr int rounds = 9;

class Fixture : public FullDesk {
public:
    static Fixture& shared() { return Shared<Fixture>::get(); }

    Palette& palette() { return palette_; }

private:
    Palette palette_{coordinator()};
};

// A panel opened by its runtime's action, painted whole, and dismissed until gone.
ListPanel panelOf(const std::function<void()>& show, const std::function<FloatingPanelController&()>& controller)
{
    ListPanel panel;
    panel.show = show;
    panel.controller = controller;
    return panel;
}

struct View {
    const char* name;
    std::function<void(Fixture&)> open;  // until painted
    std::function<void(Fixture&)> close; // until gone
    std::function<void(Fixture&)> edit;  // one change of its list, as its editor makes it
};

const std::array<View, 8>& views()
{
    using Q = QuickLinkModuleRuntime;
    using W = WorkspacesModuleRuntime;
    using T = TesselModuleRuntime;
    using S = SnippetsModuleRuntime;
    using U = MicroUtilitiesModuleRuntime;
    using N = QuickNotesModuleRuntime;
    const auto links = [](Fixture& f) -> Q& { return f.runtime<Q>(ModuleID::quicklink); };
    const auto launcher = [links](Fixture& f) {
        return panelOf([&f, links] { links(f).triggerPrimaryAction(); },
                       [&f, links]() -> FloatingPanelController& { return links(f).launcherController(); });
    };
    const auto deleteLink = [links](Fixture& f) { links(f).store().remove(links(f).store().items().constFirst().id); };
    const auto profiles = [](Fixture& f) -> W& { return f.runtime<W>(ModuleID::workspaces); };
    const auto workspaces = [profiles](Fixture& f) {
        return panelOf([&f, profiles] { profiles(f).triggerPrimaryAction(); },
                       [&f, profiles]() -> FloatingPanelController& { return profiles(f).panelController(); });
    };
    const auto tessel = [](Fixture& f) -> T& { return f.runtime<T>(ModuleID::tessel); };
    const auto overlay = [tessel](Fixture& f) {
        return panelOf([&f, tessel] { tessel(f).triggerPrimaryAction(); },
                       [&f, tessel]() -> FloatingPanelController& { return *tessel(f).panelController(); });
    };
    const auto snippets = [](Fixture& f) -> S& { return f.runtime<S>(ModuleID::snippets); };
    const auto picker = [snippets](Fixture& f) {
        return panelOf([&f, snippets] { snippets(f).triggerPrimaryAction(); },
                       [&f, snippets]() -> FloatingPanelController& { return snippets(f).pickerController(); });
    };
    const auto utilities = [](Fixture& f) -> U& { return f.runtime<U>(ModuleID::utilities); };
    const auto studio = [utilities](Fixture& f) {
        return panelOf([&f, utilities] { utilities(f).openStudio(UtilityStudioTab::worldClock); },
                       [&f, utilities]() -> FloatingPanelController& { return utilities(f).panelController(); });
    };
    const auto notes = [](Fixture& f) -> N& { return f.runtime<N>(ModuleID::quicknotes); };
    const auto scratchpad = [notes](Fixture& f) {
        return panelOf([&f, notes] { notes(f).triggerPrimaryAction(); },
                       [&f, notes]() -> FloatingPanelController& { return notes(f).panelController(); });
    };
    static const std::array<View, 8> all = {
        View{"the palette after a quick link is deleted", [](Fixture& f) { f.palette().open(f.coordinator()); },
             [](Fixture& f) { f.palette().close(); }, deleteLink},
        View{"the quick-links launcher after a link is deleted", [launcher](Fixture& f) { launcher(f).open(); },
             [launcher](Fixture& f) { launcher(f).close(); }, deleteLink},
        View{"the workspaces' launcher after a profile is deleted", [workspaces](Fixture& f) { workspaces(f).open(); },
             [workspaces](Fixture& f) { workspaces(f).close(); },
             [profiles](Fixture& f) { profiles(f).deleteProfile(profiles(f).profiles().constFirst().id); }},
        View{"the workspaces' launcher after a profile is moved", [workspaces](Fixture& f) { workspaces(f).open(); },
             [workspaces](Fixture& f) { workspaces(f).close(); },
             [profiles](Fixture& f) { profiles(f).moveProfile(profiles(f).profiles().constFirst().id, 1); }},
        View{"the grid overlay after a preset is deleted", [overlay](Fixture& f) { overlay(f).open(); },
             [overlay](Fixture& f) { overlay(f).close(); },
             [tessel](Fixture& f) { tessel(f).deletePreset(tessel(f).presets().constFirst().id); }},
        View{"the snippet picker after a snippet is edited", [picker](Fixture& f) { picker(f).open(); },
             [picker](Fixture& f) { picker(f).close(); },
             [snippets](Fixture& f) {
                 SnippetsStore& store = snippets(f).store();
                 (void)store.toggleEnabled(store.snippets().constFirst());
             }},
        View{"the world clock after a city is removed", [studio](Fixture& f) { studio(f).open(); },
             [studio](Fixture& f) { studio(f).close(); },
             [utilities](Fixture& f) {
                 MicroUtilitiesStore& store = utilities(f).store();
                 store.removeZone(store.zones().constFirst().id);
             }},
        View{"the scratchpad after a full page is edited", [scratchpad](Fixture& f) { scratchpad(f).open(); },
             [scratchpad](Fixture& f) { scratchpad(f).close(); },
             [notes](Fixture& f) {
                 QuickNotesStore& store = notes(f).store();
                 const QuickNotePage page = store.pages().constFirst();
                 QString text = page.content;
                 text[0] = text[0] == u'N' ? u'n' : u'N';
                 store.updateContent(text, page.dotIndex);
             }},
    };
    return all;
}

void BM_OpeningAfterAnEdit(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    const View& view = views().at(static_cast<std::size_t>(state.range(0)));
    const std::string name = view.name;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            // Plain: the file long written, nothing changed since the last opening.
            fixture.coordinator().storage().flushSaves();
            idleFor(300);
            const double plainMs = millisecondsOf([&] { view.open(fixture); });
            view.close(fixture);
            idleFor(300);
            view.edit(fixture);
            const double afterMs = millisecondsOf([&] { view.open(fixture); });
            view.close(fixture);
            recordBeyond(name + ": opening beyond a plain one", beyondBudgetMs,
                         name + ": opened to painted right after the edit", afterMs, name + ": opened to painted",
                         plainMs);
        }
    }
}

BENCHMARK(BM_OpeningAfterAnEdit)->DenseRange(0, 7)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, [] {
        Shared<Fixture>::release();
        return printMediansAsStatus();
    });
}
