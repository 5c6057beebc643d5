// The settings pages that list the user's own items, each over its list file at its size
// limit (about 52,000 snippets, 25,000 quick links and workspaces, 6,200 Tessel presets,
// 8,100 world clocks, the settings file full of applications kept out of the clipboard
// history) and the quick notes page over seven full pages, offscreen on the in-memory
// desktop in the settings window: the page chosen until painted, another page chosen
// after it until painted, Page Down and Tab from row to row until painted, an edit of an
// item far down the list (switched, moved, renamed, deleted, added) and the key after it
// until painted, the UI thread's own time for each such edit, and the memory the page holds
// over the whole list beyond what it holds over a screenful. Each figure ends as one line:
// its median against its budget.

#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/Clipboard/ClipboardSettingsView.hpp"
#include "app/Modules/Clipboard/ClipboardStore.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesSettingsView.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/Modules/QuickLink/QuickLinkSettingsView.hpp"
#include "app/Modules/QuickLink/QuickLinkStore.hpp"
#include "app/Modules/Snippets/SnippetEditorSheet.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsSettingsView.hpp"
#include "app/Modules/Snippets/SnippetsStore.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselSettingsView.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/Modules/Workspaces/WorkspacesSettingsView.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietSwitch.hpp"
#include "app/UI/Settings/ModulePage.hpp"
#include "app/UI/SettingsWindowView.hpp"
#include "bench/BenchCoordinator.hpp"
#include "bench/FullStores.hpp"
#include "bench/HeldMemory.hpp"
#include "bench/ListItems.hpp"
#include "bench/PanelBench.hpp"
#include "core/Storage/QuickNotePage.hpp"
#include "core/Storage/TextLimits.hpp"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace qm;
using namespace qm::bench;

namespace {

constexpr int profileCount = FullStores::profileCount;
constexpr int linkCount = FullStores::linkCount;

// One change of a page's list, made as its controls make it, on the page shown.
struct Edit {
    std::string name; // "a snippet switched off"
    std::function<void(QWidget* view)> make;
};

// One settings page over its long list.
struct ListPage {
    ModuleID module;
    std::string name;  // "snippets page"
    std::string items; // "52,113 snippets"
    bench::ListPanel panel;
    // A control in the page's first row, to go on from with Tab; null for a page without.
    std::function<QAbstractButton*(QWidget* view)> firstRowControl;
    // Edits that together leave the list as it was: each is timed until the key after it
    // is answered.
    std::vector<Edit> edits = {};
};

// The row edited: far down the list, where only the page's scrolling reaches.
constexpr int editedRow = 4'321;

class Fixture {
public:
    Fixture()
    {
        for (ModuleID id : {ModuleID::snippets, ModuleID::quicklink, ModuleID::workspaces, ModuleID::tessel,
                            ModuleID::utilities, ModuleID::clipboard, ModuleID::quicknotes})
            desk_.coordinator().setModuleEnabled(true, id);
        window_ = std::make_unique<SettingsWindowView>(desk_.coordinator());
        window_->resize(SettingsWindowView::openingSize);
        window_->show();
        addPages();
    }
    static Fixture& shared() { return bench::Shared<Fixture>::get(); }

    std::vector<ListPage>& pages() { return pages_; }
    SettingsWindowView& window() { return *window_; }
    QWidget* moduleView()
    {
        auto* page = qobject_cast<ModulePage*>(window_->currentPage());
        return page ? page->moduleSettingsView() : nullptr;
    }
    // Returns once what the edits handed to the files' writer is written.
    void flushSaves() { desk_.coordinator().storage().flushSaves(); }
    ListPage notesPage()
    {
        ListPage notes{
            ModuleID::quicknotes, "quick notes page", "seven full note pages", panelFor(ModuleID::quicknotes), {}};
        return notes;
    }

private:
    template <typename Runtime> Runtime& runtime(ModuleID id) { return desk_.runtime<Runtime>(id); }
    PortableStorage storage() const { return PortableStorage(desk_.dataFolder()); }

    bench::ListPanel panelFor(ModuleID id)
    {
        bench::ListPanel panel;
        panel.show = [this, id] {
            desk_.coordinator().setSelectedSettingsDestination(SettingsDestination::module(id));
        };
        panel.window = [this]() -> QWidget* { return window_.get(); };
        panel.leave = [this] { desk_.coordinator().setSelectedSettingsDestination(SettingsDestination::overview()); };
        return panel;
    }

    void addPages()
    {
        ListPage snippets{ModuleID::snippets, "snippets page", countText(snippets_.size()) + " snippets",
                          panelFor(ModuleID::snippets), [](QWidget* view) -> QAbstractButton* {
                              return static_cast<SnippetsSettingsView*>(view)->rowEditButton(0);
                          }};
        const auto snippetsView = [](QWidget* view) { return static_cast<SnippetsSettingsView*>(view); };
        snippets.edits = {
            {"a snippet switched off and on", [=](QWidget* view) { snippetsView(view)->rowSwitch(editedRow)->click(); }},
            {"a snippet deleted",
             [=, this](QWidget* view) {
                 removedSnippet_ = runtime<SnippetsModuleRuntime>(ModuleID::snippets).store().snippets().at(editedRow);
                 snippetsView(view)->rowDeleteButton(editedRow)->click();
             }},
            {"a snippet added",
             [this](QWidget*) { (void)runtime<SnippetsModuleRuntime>(ModuleID::snippets).store().add(removedSnippet_); }},
        };
        snippets.panel.file = storage().filePath(PortableStorage::snippetsFilename);
        snippets.panel.fill = [this](bool screenful) {
            (void)storage().saveSnippets(screenful ? snippets_.first(8) : snippets_);
            runtime<SnippetsModuleRuntime>(ModuleID::snippets).store().reload();
        };
        pages_.push_back(snippets);

        ListPage links{ModuleID::quicklink, "quick links page", countText(linkCount) + " links",
                       panelFor(ModuleID::quicklink), [](QWidget* view) -> QAbstractButton* {
                           return static_cast<QuickLinkSettingsView*>(view)->rowButton(0, QStringLiteral("pencil"));
                       }};
        links.edits = {
            {"a link renamed",
             [this](QWidget*) {
                 QuickLinkStore& store = runtime<QuickLinkModuleRuntime>(ModuleID::quicklink).store();
                 QuickLinkItem renamed = store.items().at(editedRow);
                 renamed.title = renamed.title.startsWith(u'~') ? renamed.title.mid(1) : u'~' + renamed.title;
                 (void)store.update(renamed);
             }},
            {"a link deleted",
             [this](QWidget* view) {
                 removedLink_ = runtime<QuickLinkModuleRuntime>(ModuleID::quicklink).store().items().at(editedRow);
                 static_cast<QuickLinkSettingsView*>(view)->rowButton(editedRow, QStringLiteral("trash"))->click();
             }},
            {"a link added",
             [this](QWidget*) { (void)runtime<QuickLinkModuleRuntime>(ModuleID::quicklink).store().add(removedLink_); }},
        };
        links.panel.file = storage().filePath(PortableStorage::quickLinksFilename);
        links.panel.fill = [this](bool screenful) {
            (void)storage().saveQuickLinks(numbered(screenful ? 8 : linkCount, &link));
            runtime<QuickLinkModuleRuntime>(ModuleID::quicklink).store().reload();
        };
        pages_.push_back(links);

        ListPage workspaces{ModuleID::workspaces, "workspaces page", countText(profileCount) + " profiles",
                            panelFor(ModuleID::workspaces), [](QWidget* view) -> QAbstractButton* {
                                return static_cast<WorkspacesSettingsView*>(view)->rowButton(
                                    0, QStringLiteral("slider.horizontal.3"));
                            }};
        const auto profileButton = [](QWidget* view, int row, const char* symbol) {
            return static_cast<WorkspacesSettingsView*>(view)->rowButton(row, QString::fromLatin1(symbol));
        };
        workspaces.edits = {
            {"a profile moved down", [=](QWidget* view) { profileButton(view, editedRow, "chevron.down")->click(); }},
            {"a profile moved up", [=](QWidget* view) { profileButton(view, editedRow + 1, "chevron.up")->click(); }},
            {"a profile deleted",
             [=, this](QWidget* view) {
                 removedProfile_ = runtime<WorkspacesModuleRuntime>(ModuleID::workspaces).profiles().at(editedRow);
                 profileButton(view, editedRow, "trash")->click();
             }},
            {"a profile added",
             [this](QWidget*) {
                 (void)runtime<WorkspacesModuleRuntime>(ModuleID::workspaces).upsertProfile(removedProfile_);
             }},
        };
        workspaces.panel.file = storage().filePath(PortableStorage::workspacesFilename);
        workspaces.panel.fill = [this](bool screenful) {
            (void)storage().saveWorkspaces(numbered(screenful ? 8 : profileCount, &profile));
            runtime<WorkspacesModuleRuntime>(ModuleID::workspaces).reloadProfiles();
        };
        pages_.push_back(workspaces);

        ListPage tessel{ModuleID::tessel, "Tessel Grid page", countText(presets_.size()) + " presets",
                        panelFor(ModuleID::tessel), [](QWidget* view) -> QAbstractButton* {
                            return static_cast<TesselSettingsView*>(view)->presetApplyButton(0);
                        }};
        tessel.edits = {
            {"a preset deleted",
             [this](QWidget* view) {
                 removedPreset_ = runtime<TesselModuleRuntime>(ModuleID::tessel).presets().at(editedRow);
                 static_cast<TesselSettingsView*>(view)->presetDeleteButton(editedRow)->click();
             }},
            {"a preset added",
             [this](QWidget*) { (void)runtime<TesselModuleRuntime>(ModuleID::tessel).addPreset(removedPreset_); }},
        };
        tessel.panel.file = storage().filePath(PortableStorage::tesselPresetsFilename);
        tessel.panel.fill = [this](bool screenful) {
            (void)storage().saveTesselPresets(screenful ? presets_.first(8) : presets_);
            runtime<TesselModuleRuntime>(ModuleID::tessel).loadConfiguration();
        };
        pages_.push_back(tessel);

        ListPage clocks{ModuleID::utilities, "utility studio page", countText(zones_.size()) + " clocks",
                        panelFor(ModuleID::utilities), [](QWidget* view) -> QAbstractButton* {
                            return static_cast<MicroUtilitiesSettingsView*>(view)->zoneDeleteButton(0);
                        }};
        clocks.edits = {
            {"a clock deleted",
             [this](QWidget* view) {
                 removedZone_ = runtime<MicroUtilitiesModuleRuntime>(ModuleID::utilities).store().zones().at(editedRow);
                 static_cast<MicroUtilitiesSettingsView*>(view)->zoneDeleteButton(editedRow)->click();
             }},
            {"a clock added",
             [this](QWidget*) {
                 (void)runtime<MicroUtilitiesModuleRuntime>(ModuleID::utilities)
                     .store()
                     .addZone(removedZone_.cityName, removedZone_.timeZoneIdentifier);
             }},
        };
        clocks.panel.file = storage().filePath(PortableStorage::worldClockZonesFilename);
        clocks.panel.fill = [this](bool screenful) {
            (void)storage().saveWorldClockZones(screenful ? zones_.first(8) : zones_);
            runtime<MicroUtilitiesModuleRuntime>(ModuleID::utilities).store().reloadZones();
        };
        pages_.push_back(clocks);

        ListPage clipboard{ModuleID::clipboard, "clipboard page", countText(exclusions_.size()) + " excluded apps",
                           panelFor(ModuleID::clipboard), [](QWidget* view) -> QAbstractButton* {
                               return static_cast<ClipboardSettingsView*>(view)->removeButtons().value(0);
                           }};
        clipboard.edits = {
            {"an application no longer kept out",
             [this](QWidget* view) {
                 auto* page = static_cast<ClipboardSettingsView*>(view);
                 removedApp_ = page->listedApps().value(0);
                 page->removeButtons().value(0)->click();
             }},
            {"an application kept out",
             [this](QWidget* view) {
                 auto* page = static_cast<ClipboardSettingsView*>(view);
                 page->entryField()->setText(removedApp_);
                 page->addButton()->click();
             }},
        };
        clipboard.panel.file = storage().filePath(PortableStorage::appSettingsFilename);
        clipboard.panel.fill = [this](bool screenful) {
            const QStringList apps = screenful ? exclusions_.first(8) : exclusions_;
            (void)desk_.coordinator().writeSettings(
                [&apps](AppSettings& settings) { settings.clipboardExcludedApps = apps; });
            runtime<ClipboardModuleRuntime>(ModuleID::clipboard).store().reloadConfiguration();
        };
        pages_.push_back(clipboard);
    }

    // What the edits took out, to put back.
    TextSnippet removedSnippet_;
    QuickLinkItem removedLink_;
    WorkspaceProfile removedProfile_;
    TesselPreset removedPreset_;
    WorldClockZone removedZone_;
    QString removedApp_;
    QList<TextSnippet> snippets_;
    QList<TesselPreset> presets_;
    QList<WorldClockZone> zones_;
    QStringList exclusions_;
    bench::BenchCoordinator desk_{[this](const QString& data) {
        FullStores full = FullStores::fill(data);
        snippets_ = std::move(full.snippets);
        presets_ = std::move(full.presets);
        zones_ = std::move(full.zones);
        exclusions_ = std::move(full.exclusions);
    }};
    std::unique_ptr<SettingsWindowView> window_;
    std::vector<ListPage> pages_;
};

// The pages in the order they are added: each benchmark takes the page's number.
const ListPage& pageOf(const benchmark::State& state)
{
    return Fixture::shared().pages().at(static_cast<std::size_t>(state.range(0)));
}

void BM_PageOpenToPainted(benchmark::State& state)
{
    const ListPage& page = pageOf(state);
    for (auto _ : state)
        bench::timeOpenings(page.panel, page.name + " chosen to painted, " + page.items, openBudgetMs, 10);
}

void BM_NotesPageOpenToPainted(benchmark::State& state)
{
    const ListPage notes = Fixture::shared().notesPage();
    for (auto _ : state)
        bench::timeOpenings(notes.panel, notes.name + " chosen to painted, " + notes.items, openBudgetMs, 10);
}

void BM_PageLeftToPainted(benchmark::State& state)
{
    const ListPage& page = pageOf(state);
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            page.panel.open();
            record("another page chosen after the " + page.name + " to painted, " + page.items, openBudgetMs,
                   [&] { page.panel.close(); });
        }
    }
}

void BM_PageDownToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    const ListPage& page = pageOf(state);
    QScrollBar* bar = fixture.window().detail()->verticalScrollBar();
    for (auto _ : state) {
        page.panel.open();
        int key = Qt::Key_PageDown;
        for (int i = 0; i < 30; ++i) {
            if (bar->value() == bar->maximum())
                key = Qt::Key_PageUp;
            else if (bar->value() == 0)
                key = Qt::Key_PageDown;
            record(page.name + ": Page Down to painted, " + page.items, keyBudgetMs, [&] {
                bench::pressKey(fixture.window().detail(), key);
                page.panel.paint();
            });
        }
        page.panel.close();
    }
}

void BM_TabToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    const ListPage& page = pageOf(state);
    for (auto _ : state) {
        page.panel.open();
        QAbstractButton* control = page.firstRowControl(fixture.moduleView());
        if (!control) {
            state.SkipWithError("no control in the first row");
            return;
        }
        control->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < 30; ++i) {
            record(page.name + ": Tab to painted, " + page.items, keyBudgetMs, [&] {
                bench::pressKey(fixture.window().focusWidget(), Qt::Key_Tab);
                page.panel.paint();
            });
        }
        page.panel.close();
    }
}

// The page's edits, `rounds` times over (together they leave its list as it was), on the
// page shown: `each` makes one of them, timed or not.
void forEachEdit(const ListPage& page, int rounds, const std::function<void(const Edit&)>& each)
{
    page.panel.open();
    for (int round = 0; round < rounds; ++round)
        for (const Edit& edit : page.edits)
            each(edit);
    page.panel.close();
}

// An edit as the page's controls make it, then a key: answered once the edit is shown and
// the page repainted, the list's save left to the file's writer.
void BM_EditThenKeyToPainted(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    const ListPage& page = pageOf(state);
    QScrollBar* bar = fixture.window().detail()->verticalScrollBar();
    for (auto _ : state) {
        forEachEdit(page, 6, [&](const Edit& edit) {
            record(page.name + ": " + edit.name + ", then a key, to painted, " + page.items, keyBudgetMs, [&] {
                edit.make(fixture.moduleView());
                bench::pressKey(fixture.window().detail(), bar->value() == bar->maximum() ? Qt::Key_Up : Qt::Key_Down);
                page.panel.paint();
            });
        });
    }
}

// An edit as the page's controls make it: the UI thread's time for its handler and for what
// it leaves to the next turn of the event loop (the page's repaint aside: the figure above
// has it). Edits come at a person's pace: the save of one is written before the next.
void BM_EditOnUIThread(benchmark::State& state)
{
    Fixture& fixture = Fixture::shared();
    const ListPage& page = pageOf(state);
    for (auto _ : state) {
        forEachEdit(page, 10, [&](const Edit& edit) {
            record(page.name + ": " + edit.name + ", the UI thread's time, " + page.items, keyBudgetMs, [&] {
                edit.make(fixture.moduleView());
                QApplication::sendPostedEvents();
            });
            page.panel.paint();
            fixture.flushSaves();
        });
    }
}

void BM_PageMemory(benchmark::State& state)
{
    const ListPage& page = pageOf(state);
    for (auto _ : state)
        bench::measureHeldMemory(page.panel, page.name + " memory, " + page.items, heldBudgetMiB);
}

// snippets, quick links, workspaces, Tessel, utility studio, clipboard
constexpr int lastPage = 5;
BENCHMARK(BM_PageOpenToPainted)->DenseRange(0, lastPage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotesPageOpenToPainted)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageLeftToPainted)->DenseRange(0, lastPage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageDownToPainted)->DenseRange(0, lastPage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabToPainted)->DenseRange(0, lastPage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditThenKeyToPainted)->DenseRange(0, lastPage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditOnUIThread)->DenseRange(0, lastPage)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageMemory)->DenseRange(0, lastPage)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::runListBenchmarks<Fixture>(argc, argv); }
