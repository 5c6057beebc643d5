#include "CoordinatorHarness.hpp"

#include "app/App/NoRoomNotice.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/Clipboard/ClipboardStore.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/MicroUtilities/WorldClockTab.hpp"
#include "app/Modules/QuickLink/QuickLinkEditorSheet.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/Modules/QuickLink/QuickLinkSettingsView.hpp"
#include "app/Modules/QuickLink/QuickLinkStore.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsStore.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Workspaces/WorkspaceEditorSheet.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/Modules/Workspaces/WorkspacesSettingsView.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "support/FileContents.hpp"
#include "support/FullestFiles.hpp"
#include "support/ThreadCpuTime.hpp"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace qm;
using namespace qm::test;

namespace {

template <class Runtime> Runtime& runtimeOf(AppCoordinator& coordinator, ModuleID id)
{
    return static_cast<Runtime&>(coordinator.runtime(id));
}

const QString longTarget = QStringLiteral("https://example.org/") + QString(TextLimits::target - 20, u'x');

// What the editors below store, as the file holds it.
QuickLinkItem typedLink()
{
    QuickLinkItem link = stamped(QuickLinkItem());
    link.schemaVersion = 1;
    link.title = QStringLiteral("Full");
    link.target = longTarget;
    link.iconName = QStringLiteral("link");
    link.category = QStringLiteral("General");
    return link;
}

WorkspaceProfile typedWorkspace()
{
    WorkspaceProfile profile = stamped(WorkspaceProfile());
    profile.schemaVersion = 1;
    profile.name = QStringLiteral("Full");
    profile.urls = QStringList(8, longTarget.first(1'000));
    return profile;
}

WorldClockZone tokyo()
{
    WorldClockZone zone = stamped(WorldClockZone());
    zone.schemaVersion = 1;
    zone.cityName = QStringLiteral("Tokyo");
    zone.timeZoneIdentifier = QStringLiteral("Asia/Tokyo");
    return zone;
}

// One list of no set length: its file filled up, and the change its editor makes next.
struct FullList {
    const char* what;
    QString file;
    std::function<void(PortableStorage&)> fill;
    // Makes the change as its editor does; true when the editor still holds what was typed.
    std::function<bool(AppCoordinator&)> change;
    // The entries the list holds in memory.
    std::function<qsizetype(AppCoordinator&)> count;
};

std::vector<FullList> fullLists()
{
    using S = PortableStorage&;
    using C = AppCoordinator&;
    return {
        {"a snippet", PortableStorage::snippetsFilename,
         [](S s) { (void)s.saveSnippets(fullest(s, PortableStorage::snippetsFilename, costliestSnippet())); },
         [](C c) { return !runtimeOf<SnippetsModuleRuntime>(c, ModuleID::snippets).store().add(costliestSnippet()); },
         [](C c) { return runtimeOf<SnippetsModuleRuntime>(c, ModuleID::snippets).store().snippets().size(); }},
        {"a quick link", PortableStorage::quickLinksFilename,
         [](S s) { (void)s.saveQuickLinks(fullest(s, PortableStorage::quickLinksFilename, typedLink())); },
         [](C c) {
             QuickLinkSettingsView view(runtimeOf<QuickLinkModuleRuntime>(c, ModuleID::quicklink));
             view.addButton()->click();
             const QPointer<QuickLinkEditorSheet> sheet = view.editorSheet();
             sheet->titleField()->setText(QStringLiteral("Full"));
             sheet->targetField()->setText(longTarget);
             sheet->saveButton()->click();
             return sheet && sheet->isVisible() && sheet->draft().target == longTarget;
         },
         [](C c) { return runtimeOf<QuickLinkModuleRuntime>(c, ModuleID::quicklink).store().items().size(); }},
        {"a workspace", PortableStorage::workspacesFilename,
         [](S s) { (void)s.saveWorkspaces(fullest(s, PortableStorage::workspacesFilename, typedWorkspace())); },
         [](C c) {
             WorkspacesSettingsView view(runtimeOf<WorkspacesModuleRuntime>(c, ModuleID::workspaces));
             const WorkspaceProfile typed = typedWorkspace();
             view.edit(typed);
             const QPointer<WorkspaceEditorSheet> sheet = view.editorSheet();
             sheet->saveButton()->click();
             return sheet && sheet->isVisible() && sheet->draft().urls == typed.urls;
         },
         [](C c) { return runtimeOf<WorkspacesModuleRuntime>(c, ModuleID::workspaces).profiles().size(); }},
        {"a window preset", PortableStorage::tesselPresetsFilename,
         [](S s) { (void)s.saveTesselPresets(fullest(s, PortableStorage::tesselPresetsFilename, costliestPreset())); },
         [](C c) { return !runtimeOf<TesselModuleRuntime>(c, ModuleID::tessel).addPreset(costliestPreset()); },
         [](C c) { return runtimeOf<TesselModuleRuntime>(c, ModuleID::tessel).presets().size(); }},
        {"a world clock", PortableStorage::worldClockZonesFilename,
         [](S s) { (void)s.saveWorldClockZones(fullest(s, PortableStorage::worldClockZonesFilename, tokyo())); },
         [](C c) {
             WorldClockTab clock(runtimeOf<MicroUtilitiesModuleRuntime>(c, ModuleID::utilities).store(), {});
             clock.addCityButton()->click();
             clock.filterField()->setText(QStringLiteral("Tok"));
             clock.candidateButtons().value(0)->click();
             return clock.showsAddPanel() && clock.filterField()->text() == QStringLiteral("Tok");
         },
         [](C c) { return runtimeOf<MicroUtilitiesModuleRuntime>(c, ModuleID::utilities).store().zones().size(); }},
        {"an application kept out of the clipboard history", PortableStorage::appSettingsFilename,
         [](S s) { (void)s.saveAppSettings(fullestSettings(s)); },
         [](C c) {
             return !runtimeOf<ClipboardModuleRuntime>(c, ModuleID::clipboard)
                         .store()
                         .addExcludedApp(QStringLiteral("x") + costliest(TextLimits::target - 1));
         },
         [](C c) { return runtimeOf<ClipboardModuleRuntime>(c, ModuleID::clipboard).store().excludedApps().size(); }},
    };
}

} // namespace

// A list no limit sets the length of holds what its file takes. A change its file has no
// room for would fail every save from then on and be lost at quit: it is not made, the
// file and the list stay as they were, the toast says why, and the editor keeps what was
// typed, so that it can be shortened or room made.
TEST(FullFiles, AChangeItsFileHasNoRoomForIsNotMadeAndSaid)
{
    for (const FullList& list : fullLists()) {
        SCOPED_TRACE(list.what);
        CoordinatorHarness h;
        list.fill(h.seed);
        const QByteArray before = readFile(h.seed.filePath(list.file));
        ASSERT_FALSE(before.isEmpty());
        h.make();
        const qsizetype entries = list.count(*h.coordinator);
        EXPECT_TRUE(list.change(*h.coordinator)) << "the editor gave up what was typed";
        EXPECT_EQ(list.count(*h.coordinator), entries);
        EXPECT_EQ(readFile(h.seed.filePath(list.file)), before);
        EXPECT_EQ(h.coordinator->toastManager().currentMessage(),
                  NoRoomNotice::message(h.coordinator->localization(), list.file));
    }
}

namespace {

// A list long enough that writing it takes the UI thread far longer than any edit of one
// item may, and the edit its page makes, with what the file holds once the edit is saved.
struct LongList {
    const char* what;
    // Saves the long list through `storage`; gives how long the save took, on this thread.
    std::function<qint64(PortableStorage& storage)> fill;
    // Edits the item at `index` (where the list has one): the first, then `index` three times.
    std::function<void(AppCoordinator&, int index)> edit;
    int index;
    std::function<bool(const PortableStorage& file)> holdsEdit;
};

template <class T> QList<T> numbered(int count, const std::function<T(int)>& make)
{
    QList<T> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items << make(i);
    return items;
}

// The calling thread's own time for `work`, in nanoseconds: the other programs of a busy
// machine do not lengthen it.
template <class Work> qint64 nanosecondsOf(Work work)
{
    const double start = threadCpuMs();
    work();
    return static_cast<qint64>((threadCpuMs() - start) * 1e6);
}

std::vector<LongList> longLists()
{
    using S = PortableStorage&;
    using C = AppCoordinator&;
    using F = const PortableStorage&;
    return {
        {"a snippet switched off (and on, and off)",
         [](S s) {
             const auto list = numbered<TextSnippet>(20'000, [](int i) {
                 TextSnippet snippet = stamped(TextSnippet());
                 snippet.title = QStringLiteral("Reply %1").arg(i);
                 snippet.trigger = QStringLiteral(";r%1").arg(i);
                 snippet.expansion = QStringLiteral("Thanks for your note about order %1.").arg(i);
                 return snippet;
             });
             return nanosecondsOf([&] { (void)s.saveSnippets(list); });
         },
         [](C c, int index) {
             SnippetsStore& store = runtimeOf<SnippetsModuleRuntime>(c, ModuleID::snippets).store();
             store.toggleEnabled(store.snippets().at(index));
         },
         12'345, [](F f) { return !f.loadSnippets().at(12'345).isEnabled; }},
        {"a quick link renamed",
         [](S s) {
             const auto list = numbered<QuickLinkItem>(20'000, [](int i) {
                 QuickLinkItem link = typedLink();
                 link.title = QStringLiteral("Link %1").arg(i);
                 link.target = QStringLiteral("https://example.org/pages/%1").arg(i);
                 return link;
             });
             return nanosecondsOf([&] { (void)s.saveQuickLinks(list); });
         },
         [](C c, int index) {
             QuickLinkStore& store = runtimeOf<QuickLinkModuleRuntime>(c, ModuleID::quicklink).store();
             QuickLinkItem link = store.items().at(index);
             link.title = QStringLiteral("Renamed");
             store.update(link);
         },
         12'345, [](F f) { return f.loadQuickLinks().at(12'345).title == QStringLiteral("Renamed"); }},
        {"a workspace moved down three times",
         [](S s) {
             const auto list = numbered<WorkspaceProfile>(20'000, [](int i) {
                 WorkspaceProfile profile = stamped(WorkspaceProfile());
                 profile.name = QStringLiteral("Project %1").arg(i);
                 profile.urls = {QStringLiteral("https://example.org/%1").arg(i)};
                 return profile;
             });
             return nanosecondsOf([&] { (void)s.saveWorkspaces(list); });
         },
         [](C c, int index) {
             auto& runtime = runtimeOf<WorkspacesModuleRuntime>(c, ModuleID::workspaces);
             runtime.moveProfile(runtime.profiles().at(index).id, 1);
         },
         12'345, [](F f) { return f.loadWorkspaces().at(12'346).name == QStringLiteral("Project 12345"); }},
        {"window presets deleted",
         [](S s) {
             const auto list = numbered<TesselPreset>(6'000, [](int i) {
                 TesselPreset preset = stamped(TesselPreset());
                 preset.name = QStringLiteral("Layout %1").arg(i);
                 return preset;
             });
             return nanosecondsOf([&] { (void)s.saveTesselPresets(list); });
         },
         [](C c, int index) {
             auto& runtime = runtimeOf<TesselModuleRuntime>(c, ModuleID::tessel);
             runtime.deletePreset(runtime.presets().at(index).id);
         },
         // The first and the three after 2,345 are gone.
         2'345, [](F f) { return f.loadTesselPresets().at(2'345).name == QStringLiteral("Layout 2349"); }},
        {"world clocks added",
         [](S s) {
             const auto list = numbered<WorldClockZone>(6'000, [](int i) {
                 WorldClockZone zone = tokyo();
                 zone.cityName = QStringLiteral("City %1").arg(i);
                 zone.sortOrder = i;
                 return zone;
             });
             return nanosecondsOf([&] { (void)s.saveWorldClockZones(list); });
         },
         [](C c, int) {
             runtimeOf<MicroUtilitiesModuleRuntime>(c, ModuleID::utilities)
                 .store()
                 .addZone(QStringLiteral("Reykjavik"), QStringLiteral("Atlantic/Reykjavik"));
         },
         0, [](F f) { return f.loadWorldClockZones().last().cityName == QStringLiteral("Reykjavik"); }},
    };
}

} // namespace

// Over a list of tens of thousands of items, an edit of one leaves the UI thread in a
// fraction of the time writing the list takes, each in its thread's own time (the size
// check weighs what changed, the write runs beside it), and Quit right after it still
// finds the edit written.
TEST(FullFiles, AnEditOfALongListLeavesTheUIThreadAtOnceAndQuitWritesItFirst)
{
    for (const LongList& list : longLists()) {
        SCOPED_TRACE(list.what);
        CoordinatorHarness h;
        const qint64 saveNs = list.fill(h.seed);
        h.make();
        // The first edit may wait for the list's size, measured beside the start. Of three
        // edits after it the quickest is taken.
        list.edit(*h.coordinator, 0);
        qint64 editNs = saveNs;
        for (int i = 0; i < 3; ++i)
            editNs = std::min(editNs, nanosecondsOf([&] { list.edit(*h.coordinator, list.index); }));
        EXPECT_LT(editNs, saveNs / 4) << "the edit took " << editNs / 1000 << " µs, a save of the list "
                                      << saveNs / 1000 << " µs";
        h.coordinator->shutdownAllModules();
        EXPECT_TRUE(list.holdsEdit(PortableStorage(h.base))) << "the file holds the edit";
    }
}
