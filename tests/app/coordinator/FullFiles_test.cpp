/*
 * Edits lists and settings through a running coordinator while their files are full, very long or
 * laid out unusually, and checks what ends up in memory, on disk and in the toast. Most tests walk
 * a table whose rows hold small functions: one fills the file, one makes the edit, one reads the
 * result. A row gets a harness of its own, whose file is written before make() starts the
 * coordinator. Where a test reads back a saved edit, it calls shutdownAllModules() first, which
 * writes what is still waiting.
 */
#include "CoordinatorHarness.hpp"
#include "support/SanitizerBuild.hpp"

#include "app/App/NoRoomNotice.hpp"
#include "app/Modules/AltTab/AltTabModuleRuntime.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/Clipboard/ClipboardStore.hpp"
#include "app/Modules/FileShelf/FileShelfModuleRuntime.hpp"
#include "app/Modules/KeepAwake/KeepAwakeModuleRuntime.hpp"
#include "app/Modules/MenuBarManager/MenuBarManagerModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
#include "app/Modules/MicroUtilities/WorldClockTab.hpp"
#include "app/Modules/QuickLink/QuickLinkEditorSheet.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/Modules/QuickLink/QuickLinkSettingsView.hpp"
#include "app/Modules/QuickLink/QuickLinkStore.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecorderModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsStore.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Workspaces/WorkspaceEditorSheet.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "app/Modules/Workspaces/WorkspacesSettingsView.hpp"
#include "app/UI/DesignSystem/QuietButton.hpp"
#include "app/UI/DesignSystem/QuietSwitch.hpp"
#include "app/UI/Settings/LanguagePicker.hpp"
#include "app/UI/Settings/ModuleHeaderBar.hpp"
#include "core/Storage/VersionedPayload.hpp"
#include "support/FileContents.hpp"
#include "support/FullestFiles.hpp"
#include "support/ThreadCpuTime.hpp"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace qm;
using namespace qm::test;

namespace {

// The cast is not checked, so `Runtime` has to be the class that belongs to `id`. A wrong pair is
// undefined behaviour, not a null.
template <class Runtime> Runtime& runtimeOf(AppCoordinator& coordinator, ModuleID id)
{
    return static_cast<Runtime&>(coordinator.runtime(id));
}

// The address in front is 20 characters long, so the whole comes to exactly TextLimits::target: as
// long as a target may be, and still refused for the file's room alone.
const QString longTarget = QStringLiteral("https://example.org/") + QString(TextLimits::target - 20, u'x');

// What the editors below store, as the file holds it.
QuickLinkItem typedLink()
{
    // The file is filled with copies of this link. It must not take more room than the link the
    // sheet saves, or the space left over could be enough for one more.
    QuickLinkItem link = stamped(QuickLinkItem());
    link.schemaVersion = 1;
    link.title = QStringLiteral("Full");
    link.target = longTarget;
    // The test types just the title and the target. Icon and category are what the sheet saves
    // untouched, and they count towards the size.
    link.iconName = QStringLiteral("link");
    link.category = QStringLiteral("General");
    return link;
}

WorkspaceProfile typedWorkspace()
{
    WorkspaceProfile profile = stamped(WorkspaceProfile());
    profile.schemaVersion = 1;
    profile.name = QStringLiteral("Full");
    // Eight addresses of 1,000 characters make one workspace large. first() needs `longTarget` to
    // be at least that long.
    profile.urls = QStringList(8, longTarget.first(1'000));
    return profile;
}

// The zone that typing "Tok" in the world clock leads to. The long and the tight lists below start
// from it too and change the fields they need.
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
    // Names the row in the trace of a failure.
    const char* what;
    QString file;
    std::function<void(PortableStorage&)> fill;
    // Makes the change as its editor does; true when the editor still holds what was typed.
    std::function<bool(AppCoordinator&)> change;
    // The entries the list holds in memory.
    std::function<qsizetype(AppCoordinator&)> count;
};

// `fill` runs on the seed storage before the coordinator exists, `change` and `count` on the
// running one. Links, workspaces and clocks go through their real editors; snippets, presets and
// excluded applications go straight to the code that keeps them.
std::vector<FullList> fullLists()
{
    using S = PortableStorage&;
    using C = AppCoordinator&;
    // Where no editor is involved, add() and its kin give a result that tests false on refusal, so
    // the negation turns a refusal into the true that `change` promises.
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
             // A save that goes through may close and delete the sheet. QPointer then reads null,
             // and the row answers false instead of touching a dead object.
             const QPointer<QuickLinkEditorSheet> sheet = view.editorSheet();
             sheet->titleField()->setText(QStringLiteral("Full"));
             sheet->targetField()->setText(longTarget);
             sheet->saveButton()->click();
             // All three must hold after the refused save: the sheet is alive, still open, and has
             // the whole target in its draft.
             return sheet && sheet->isVisible() && sheet->draft().target == longTarget;
         },
         [](C c) { return runtimeOf<QuickLinkModuleRuntime>(c, ModuleID::quicklink).store().items().size(); }},
        {"a workspace", PortableStorage::workspacesFilename,
         [](S s) { (void)s.saveWorkspaces(fullest(s, PortableStorage::workspacesFilename, typedWorkspace())); },
         [](C c) {
             WorkspacesSettingsView view(runtimeOf<WorkspacesModuleRuntime>(c, ModuleID::workspaces));
             const WorkspaceProfile typed = typedWorkspace();
             // The sheet opens on a workspace that is already complete, so nothing has to be typed
             // before Save.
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
             // value(0) is null for an empty list, so the filter text has to leave at least one
             // city to click.
             clock.candidateButtons().value(0)->click();
             // A city that was added would close the panel or clear the filter. Both staying as
             // they were is how this editor keeps what was typed.
             return clock.showsAddPanel() && clock.filterField()->text() == QStringLiteral("Tok");
         },
         [](C c) { return runtimeOf<MicroUtilitiesModuleRuntime>(c, ModuleID::utilities).store().zones().size(); }},
        {"an application kept out of the clipboard history", PortableStorage::appSettingsFilename,
         [](S s) { (void)s.saveAppSettings(fullestSettings(s)); },
         [](C c) {
             // The leading x and the rest are sized to TextLimits::target together, so that the
             // refusal comes from the file's room and not from the length of the name.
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
        // A fresh harness for each row keeps the files and the toast of one list out of the next.
        CoordinatorHarness h;
        list.fill(h.seed);
        const QByteArray before = readFile(h.seed.filePath(list.file));
        // The rows drop the result of their save, so a list that was never written shows up here.
        ASSERT_FALSE(before.isEmpty());
        h.make();
        // Counted in the running program before the change, to be compared with the same count
        // after it.
        const qsizetype entries = list.count(*h.coordinator);
        EXPECT_TRUE(list.change(*h.coordinator)) << "the editor gave up what was typed";
        EXPECT_EQ(list.count(*h.coordinator), entries);
        // Compared byte for byte, so rewriting the same entries in another form would fail as
        // well.
        EXPECT_EQ(readFile(h.seed.filePath(list.file)), before);
        // With no toast at all there is no message to compare, and that fails too.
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
    // Reads the file after all four edits, so each row has to work out where those edits leave its
    // items.
    std::function<bool(const PortableStorage& file)> holdsEdit;
};

// Callers name `T` themselves: it cannot be deduced from a lambda, which only converts to
// std::function once the type is known.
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
    // The clock gives milliseconds, so 2.5 becomes 2,500,000 nanoseconds. Work handed to another
    // thread is not counted either, which is what lets an edit that queues its write come out
    // cheap.
    const double start = threadCpuMs();
    work();
    return static_cast<qint64>((threadCpuMs() - start) * 1e6);
}

// Each row builds its list first and times the save alone, since that save is the measure the
// edits are held against.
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
             // Making the 20,000 snippets stays outside the timed part; counted in, it would make
             // the limit for the edits too generous.
             return nanosecondsOf([&] { (void)s.saveSnippets(list); });
         },
         [](C c, int index) {
             SnippetsStore& store = runtimeOf<SnippetsModuleRuntime>(c, ModuleID::snippets).store();
             // The item at the index is switched three times, to off, on and off. An odd number of
             // switches is what leaves it off for the check.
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
             // Works on a copy, which update() matches to the entry in the store.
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
             // Each call moves whichever workspace is at the index by then. Project 12345 goes to
             // 12,346, and the next call moves Project 12346 down, which brings 12345 back. The
             // third call sends it to 12,346 again, where the check finds it. The earlier move of
             // the first item swaps positions 0 and 1 and shifts nothing further down.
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
             // After the first preset goes, position 2,345 holds Layout 2346. Three deletions
             // there take 2346, 2347 and 2348, and Layout 2349 moves up into the place.
             runtime.deletePreset(runtime.presets().at(index).id);
         },
         // The first and the three after 2,345 are gone.
         2'345, [](F f) { return f.loadTesselPresets().at(2'345).name == QStringLiteral("Layout 2349"); }},
        {"world clocks added",
         [](S s) {
             const auto list = numbered<WorldClockZone>(6'000, [](int i) {
                 WorldClockZone zone = tokyo();
                 zone.cityName = QStringLiteral("City %1").arg(i);
                 // Ascending orders keep the list as it was built, so a clock added later can be
                 // looked for at the end.
                 zone.sortOrder = i;
                 return zone;
             });
             return nanosecondsOf([&] { (void)s.saveWorldClockZones(list); });
         },
         [](C c, int) {
             // The index is not used here: a new city goes to the end, and the check reads the
             // last entry.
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
    // The list is saved once for timing, edited four times through the coordinator, and read back
    // after the shutdown.
    for (const LongList& list : longLists()) {
        SCOPED_TRACE(list.what);
        CoordinatorHarness h;
        const qint64 saveNs = list.fill(h.seed);
        h.make();
        // The first edit may wait for the list's size, measured beside the start. Of three
        // edits after it the quickest is taken.
        list.edit(*h.coordinator, 0);
        // Starts from the time of the save, so edits that are no quicker leave it there and fail
        // the comparison below.
        qint64 editNs = saveNs;
        for (int i = 0; i < 3; ++i)
            editNs = std::min(editNs, nanosecondsOf([&] { list.edit(*h.coordinator, list.index); }));
        // With a save of 40 ms, the quickest edit has to stay below 10 ms. Measuring against a
        // save from the same run keeps the limit fair on slow and fast machines alike.
        EXPECT_LT(editNs, saveNs / 4) << "the edit took " << editNs / 1000 << " µs, a save of the list "
                                      << saveNs / 1000 << " µs";
        // Called straight after the last edit, while its write may still be under way. The check
        // is on the shutdown waiting for it.
        h.coordinator->shutdownAllModules();
        // A new storage over the same folder reads what is on disk, not what the coordinator still
        // has in memory.
        EXPECT_TRUE(list.holdsEdit(PortableStorage(h.base))) << "the file holds the edit";
    }
}

namespace {

// A setting as its control changes it, over a settings file as large as it may be: the
// record's value before; the change, giving whether its control (where there is one here)
// shows the value in effect again; and whether the program still has that value.
struct SettingsWriter {
    // Names the setting in the trace of a failure.
    const char* what;
    std::function<void(AppSettings&)> before;
    std::function<bool(CoordinatorHarness&)> change;
    std::function<bool(CoordinatorHarness&)> keepsItsValue;
};

// The new values are chosen to take more room than the old ones, because a change that fits would
// rightly be made: true to false adds a character, as do 200 to 5000 and 0 to 12. Keep to that
// when adding a row. Rows without a control return true from `change` and rest on the other
// checks.
std::vector<SettingsWriter> settingsWriters()
{
    using H = CoordinatorHarness&;
    using S = AppSettings&;
    // The rows capture these helpers by value, since the functions in the table are called after
    // this one has returned.
    const auto keepAwake = [](H h) -> KeepAwakeModuleRuntime& {
        return runtimeOf<KeepAwakeModuleRuntime>(*h.coordinator, ModuleID::keepawake);
    };
    const auto tessel = [](H h) -> TesselModuleRuntime& {
        return runtimeOf<TesselModuleRuntime>(*h.coordinator, ModuleID::tessel);
    };
    return {
        {"a module's shortcut", [](S s) { s.hotkeys[rawValue(ModuleID::tessel)] = QStringLiteral("⌃⌥T"); },
         [](H h) {
             // Five characters in place of three, so the record would grow.
             h.coordinator->updateModuleHotkey(ModuleID::tessel, HotkeyDescriptor::parse(u"⌃⌥⇧⌘T"));
             return true;
         },
         [](H h) {
             // Both have to stay: the shortcut shown, and the one registered with the system.
             // Otherwise the page would name keys that no longer work.
             return h.coordinator->hotkeyDisplay(ModuleID::tessel) == QStringLiteral("⌃⌥T")
                 && h.registered(h.coordinator->runtime(ModuleID::tessel).hotkeyID())
                 == HotkeyDescriptor::parse(u"⌃⌥T");
         }},
        {"a module switched on", [](S s) { s.enabledModules.erase(ModuleID::recorder); },
         [](H h) {
             ModuleHeaderBar header(*h.coordinator, ModuleID::recorder);
             // The switch starts off. After the refused click it has to read off again, and not
             // stay where the click put it.
             header.findChild<QuietSwitch*>()->click();
             return !header.findChild<QuietSwitch*>()->isChecked();
         },
         [](H h) {
             // The module must be neither recorded as enabled nor left running, as a running
             // module with no record of it would be gone at the next start.
             return !h.coordinator->moduleRegistry().isEnabled(ModuleID::recorder)
                 && !h.coordinator->runtime(ModuleID::recorder).isRunning();
         }},
        {"every module switched on", [](S s) { s.enabledModules.erase(ModuleID::recorder); },
         [](H h) {
             h.coordinator->enableAllAvailableModules();
             return true;
         },
         [](H h) { return !h.coordinator->moduleRegistry().isEnabled(ModuleID::recorder); }},
        {"the language", [](S s) { s.language = AppLanguage::en; },
         [](H h) {
             LanguagePicker picker(h.coordinator->localization());
             // The picker just announces a choice, and the connection passes it on. Both ends live
             // on one thread, so the slot runs inside choose() and the refusal is settled before
             // the language is read back.
             QObject::connect(&picker, &LanguagePicker::languageChosen, h.coordinator.get(),
                              [&h](AppLanguage language) { h.coordinator->setLanguage(language); });
             picker.choose(AppLanguage::zhHant);
             return picker.currentLanguage() == AppLanguage::en;
         },
         [](H h) { return h.coordinator->localization().currentLanguage() == AppLanguage::en; }},
        {"the Keep Awake preset", [](S s) { s.keepAwakeDefaultPreset = QStringLiteral("min15"); },
         [keepAwake](H h) {
             // Activating also records the preset as the default, which is the part that finds no
             // room.
             keepAwake(h).activate(KeepAwakePreset::indefinite);
             return true;
         },
         [keepAwake](H h) {
             // The refusal covers the activation as well: the old preset stays selected and
             // nothing is kept awake.
             return keepAwake(h).selectedPreset() == KeepAwakePreset::min15 && !keepAwake(h).isActive();
         }},
        {"Keep Awake's display", [](S s) { s.keepAwakePreventDisplaySleep = true; },
         [keepAwake](H h) {
             keepAwake(h).setPreventDisplaySleep(false);
             return true;
         },
         [keepAwake](H h) { return keepAwake(h).preventDisplaySleep(); }},
        {"the clipboard history's limit", [](S s) { s.clipboardMaxItems = 200; },
         [](H h) {
             runtimeOf<ClipboardModuleRuntime>(*h.coordinator, ModuleID::clipboard).store().setHistoryLimit(5000);
             return true;
         },
         [](H h) {
             return runtimeOf<ClipboardModuleRuntime>(*h.coordinator, ModuleID::clipboard).store().historyLimit()
                 == 200;
         }},
        {"the grid's size", [](S s) { s.tesselGridCols = s.tesselGridRows = 6; },
         [tessel](H h) {
             // Both dimensions change in one call and are refused together; a grid with one new
             // side would fail the check.
             tessel(h).updateGridDimensions(12, 10);
             return true;
         },
         [tessel](H h) { return tessel(h).gridCols() == 6 && tessel(h).gridRows() == 6; }},
        {"the window gap", [](S s) { s.tesselWindowGap = 0; },
         [tessel](H h) {
             tessel(h).updateWindowGap(12);
             return true;
         },
         [tessel](H h) { return tessel(h).windowGap() == 0; }},
        {"an Alt+Tab option", [](S s) { s.altTabReleaseOption = true; },
         [](H h) {
             runtimeOf<AltTabModuleRuntime>(*h.coordinator, ModuleID::alttab).setReleaseOptionToSwitch(false);
             return true;
         },
         [](H h) { return runtimeOf<AltTabModuleRuntime>(*h.coordinator, ModuleID::alttab).releaseOptionToSwitch(); }},
        {"the shelf's shake", [](S s) { s.fileShelfShakeEnabled = true; },
         [](H h) {
             runtimeOf<FileShelfModuleRuntime>(*h.coordinator, ModuleID::fileshelf).setShakeToOpenEnabled(false);
             return true;
         },
         [](H h) {
             return runtimeOf<FileShelfModuleRuntime>(*h.coordinator, ModuleID::fileshelf).isShakeToOpenEnabled();
         }},
        {"the recorder's pointer", [](S s) { s.recorderIncludeCursor = true; },
         [](H h) {
             runtimeOf<ScreenRecorderModuleRuntime>(*h.coordinator, ModuleID::recorder).setIncludeCursor(false);
             return true;
         },
         [](H h) {
             return runtimeOf<ScreenRecorderModuleRuntime>(*h.coordinator, ModuleID::recorder).includeCursor();
         }},
        {"the tray's auto-collapse", [](S s) { s.menuBarAutoCollapseSeconds = 0; },
         [](H h) {
             runtimeOf<MenuBarManagerModuleRuntime>(*h.coordinator, ModuleID::menubar).setAutoCollapseSeconds(30);
             return true;
         },
         [](H h) {
             return runtimeOf<MenuBarManagerModuleRuntime>(*h.coordinator, ModuleID::menubar).autoCollapseSeconds()
                 == 0;
         }},
        {"launch at login", [](S s) { s.launchAtLogin = true; },
         [](H h) {
             h.coordinator->setLaunchAtLogin(false);
             return true;
         },
         [](H h) { return h.autostart->isEnabled() && h.coordinator->launchAtLogin(); }},
    };
}

} // namespace

// Every change of the settings record is tried against the settings file's room where it is
// made. One the file has no room for is not made (it could never be saved, and would be lost
// at quit): the record and the file stay as they were, the control shows what is in effect,
// and the toast says what to remove.
TEST(FullFiles, ASettingTheSettingsFileHasNoRoomForIsNotMadeAndItsControlShowsWhatIsInEffect)
{
    for (const SettingsWriter& writer : settingsWriters()) {
        SCOPED_TRACE(writer.what);
        CoordinatorHarness h;
        AppSettings brimful;
        brimful.updatedAt = fullFileTime();
        // The old value goes in before the record is filled up, so that the filling takes it into
        // account and leaves no room beside it.
        writer.before(brimful);
        ASSERT_FALSE(h.seed.saveAppSettings(brimfulSettings(brimful)));
        const QString file = h.seed.filePath(PortableStorage::appSettingsFilename);
        const QByteArray before = readFile(file);
        // Makes the autostart entry agree with the launch at login row, whose record says it is
        // on.
        h.prepare = [](CoordinatorHarness& made) { (void)made.autostart->setEnabled(true); };
        AppCoordinator& c = h.make();
        c.launchModules();
        // Taken after the modules have launched, so the comparison covers the change alone and
        // nothing the start did.
        const AppSettings inEffect = c.cachedSettings();

        // Makes the change as well as judging the control, so it has to come before the checks
        // below.
        EXPECT_TRUE(writer.change(h)) << "the control shows what is in effect";
        EXPECT_EQ(c.cachedSettings(), inEffect) << "not made";
        EXPECT_TRUE(writer.keepsItsValue(h));
        EXPECT_EQ(c.toastManager().currentMessage(),
                  NoRoomNotice::message(c.localization(), PortableStorage::appSettingsFilename));
        // A change that was refused in name but still waiting to be saved would reach the file
        // here and show in the comparison.
        c.shutdownAllModules();
        EXPECT_EQ(readFile(file), before);
    }
}

namespace {

// A list file as another program writes it: without the layout's spaces, slashes as they are.
template <class T> QByteArray writtenTight(const QList<T>& items)
{
    // dump() without an indent leaves out line breaks and spaces. The fixed time keeps the size
    // the same for the same items, which the measuring below relies on.
    return QByteArray::fromStdString(VersionedPayload<T>{1, fullFileTime(), items}.toJson().dump());
}

// As many items as such a file holds within the limit of `file`; more than the house layout
// of the file would hold.
template <class T> QList<T> fullestTight(const QString& file, const std::function<T(qsizetype)>& make)
{
    // Guesses the count from two sizes, then corrects it downwards. With a limit of 1,000, one
    // item at 150 and each further one at 100, the guess is 850 / 100 + 1 = 9 items, which take
    // 950.
    const qint64 limit = PortableStorage::fileSizeLimit(file);
    const auto list = [&](qsizetype count) {
        QList<T> items;
        for (qsizetype i = 0; i < count; ++i)
            items << make(i);
        return items;
    };
    // The second size less the first is the cost of one more item with its comma, free of the
    // wrapper around the list.
    const qint64 first = writtenTight(list(1)).size(), each = writtenTight(list(2)).size() - first;
    qsizetype count = static_cast<qsizetype>((limit - first) / each) + 1;
    // Items with longer numbers in them cost more than the first two did, so the guess can be too
    // high. Each step builds and encodes the list again.
    while (writtenTight(list(count)).size() > limit)
        --count;
    QList<T> items = list(count);
    // Guards the premise of the test: if the program's own layout fitted as well, a removal would
    // prove nothing.
    EXPECT_GT(encodedSize(items), limit) << "laid out as the program writes it, it would not fit";
    return items;
}

// One list a file written tighter than the house layout holds, and how its editor removes an item.
struct TightList {
    // Names the row in the trace of a failure.
    const char* what;
    QString file;
    // Writes the file; gives the id of an item to remove (none for the applications).
    std::function<QUuid(const QString& path)> fill;
    // Removes through the running program, with the id that `fill` gave.
    std::function<void(AppCoordinator&, const QUuid&)> remove;
    // The entries the file holds, as the next start reads it.
    std::function<qsizetype(const PortableStorage&)> count;
};

template <class T> QUuid writeTight(const QString& path, const QList<T>& items)
{
    // Written directly, since a save through the storage would use the program's own layout.
    test::writeFile(path, writtenTight(items));
    // Takes an item from the middle, the fifth of nine, so that neither end of the list is a
    // special case. An empty list would give the id of a default item.
    return items.value(items.size() / 2).id;
}

std::vector<TightList> tightLists()
{
    using C = AppCoordinator&;
    using F = const PortableStorage&;
    // Full of slashes, which take less room here than in the program's own layout. The more of
    // them, the further apart the two sizes are.
    const QString slashes = QStringLiteral("https://example.org/a/b/c/d/e/f/g/h/");
    return {
        {"a quick link", PortableStorage::quickLinksFilename,
         [=](const QString& path) {
             // The outer function keeps its own copy of `slashes`, as it is called after this one
             // returns. The inner one may refer to it, being used up within the call.
             return writeTight(path, fullestTight<QuickLinkItem>(PortableStorage::quickLinksFilename, [&](qsizetype i) {
                                   QuickLinkItem link = typedLink();
                                   // Links are removed by id, so each needs its own for exactly
                                   // one to go.
                                   link.id = QUuid::createUuid();
                                   link.target = slashes + QString::number(i);
                                   return link;
                               }));
         },
         [](C c, const QUuid& id) { runtimeOf<QuickLinkModuleRuntime>(c, ModuleID::quicklink).store().remove(id); },
         [](F f) { return f.loadQuickLinks().size(); }},
        {"a workspace", PortableStorage::workspacesFilename,
         [=](const QString& path) {
             return writeTight(path,
                               fullestTight<WorkspaceProfile>(PortableStorage::workspacesFilename, [&](qsizetype) {
                                   WorkspaceProfile profile = stamped(WorkspaceProfile());
                                   profile.schemaVersion = 1;
                                   profile.name = QStringLiteral("Tight");
                                   profile.urls = QStringList(4, slashes);
                                   return profile;
                               }));
         },
         [](C c, const QUuid& id) { runtimeOf<WorkspacesModuleRuntime>(c, ModuleID::workspaces).deleteProfile(id); },
         [](F f) { return f.loadWorkspaces().size(); }},
        {"a window preset", PortableStorage::tesselPresetsFilename,
         [](const QString& path) {
             return writeTight(path,
                               fullestTight<TesselPreset>(PortableStorage::tesselPresetsFilename, [](qsizetype i) {
                                   TesselPreset preset = stamped(TesselPreset());
                                   preset.schemaVersion = 1;
                                   preset.name = QStringLiteral("Layout %1").arg(i);
                                   return preset;
                               }));
         },
         [](C c, const QUuid& id) { runtimeOf<TesselModuleRuntime>(c, ModuleID::tessel).deletePreset(id); },
         [](F f) { return f.loadTesselPresets().size(); }},
        {"a world clock", PortableStorage::worldClockZonesFilename,
         [](const QString& path) {
             return writeTight(path,
                               fullestTight<WorldClockZone>(PortableStorage::worldClockZonesFilename, [](qsizetype i) {
                                   WorldClockZone zone = tokyo();
                                   // As with the links, an id shared between clocks would let one
                                   // removal match several.
                                   zone.id = QUuid::createUuid();
                                   zone.sortOrder = i;
                                   return zone;
                               }));
         },
         [](C c, const QUuid& id) {
             runtimeOf<MicroUtilitiesModuleRuntime>(c, ModuleID::utilities).store().removeZone(id);
         },
         [](F f) { return f.loadWorldClockZones().size(); }},
        {"a snippet", PortableStorage::snippetsFilename,
         [](const QString& path) {
             return writeTight(path, fullestTight<TextSnippet>(PortableStorage::snippetsFilename, [](qsizetype i) {
                                   TextSnippet snippet = stamped(TextSnippet());
                                   snippet.schemaVersion = 1;
                                   snippet.title = QStringLiteral("Reply %1").arg(i);
                                   snippet.trigger = QStringLiteral(";r%1").arg(i);
                                   // With 20,000 slashes in each snippet, nearly all of the
                                   // difference between the layouts comes from how slashes are
                                   // written, and a few entries fill the file.
                                   snippet.expansion = QString(20'000, u'/');
                                   return snippet;
                               }));
         },
         [](C c, const QUuid& id) {
             runtimeOf<SnippetsModuleRuntime>(c, ModuleID::snippets).store().deleteSnippet(id);
         },
         [](F f) { return f.loadSnippets().size(); }},
        {"an application kept out of the clipboard history", PortableStorage::appSettingsFilename,
         [=](const QString& path) {
             // Settings have no list to hand to fullestTight(), so the count is searched for here.
             const qint64 limit = PortableStorage::fileSizeLimit(PortableStorage::appSettingsFilename);
             const auto apps = [&](qsizetype count) {
                 AppSettings settings;
                 settings.updatedAt = fullFileTime();
                 for (qsizetype i = 0; i < count; ++i)
                     settings.clipboardExcludedApps << QStringLiteral("/opt/%1/bin/app").arg(i);
                 return settings;
             };
             const auto tight = [](const AppSettings& settings) {
                 return QByteArray::fromStdString(settings.toJson().dump());
             };
             // Doubles the count while the result fits, then adds ever smaller steps. If 100 is
             // the most that fits, doubling stops at 64, the step of 32 gives 96, 16 and 8 are too
             // much, 4 gives 100, and 2 and 1 are too much again. This takes far fewer encodings
             // than counting up one by one.
             qsizetype count = 1;
             while (tight(apps(count * 2)).size() <= limit)
                 count *= 2;
             for (qsizetype step = count / 2; step > 0; step /= 2)
                 if (tight(apps(count + step)).size() <= limit)
                     count += step;
             // The same guard as in fullestTight(): the program's own layout has to be too large.
             EXPECT_GT(encodedSize(apps(count)), limit);
             test::writeFile(path, tight(apps(count)));
             // Applications are removed by path, so there is no id to give.
             return QUuid();
         },
         [](C c, const QUuid&) {
             // One of the numbered paths written above, which needs a file with at least eight of
             // them.
             runtimeOf<ClipboardModuleRuntime>(c, ModuleID::clipboard)
                 .store()
                 .removeExcludedApp(QStringLiteral("/opt/7/bin/app"));
         },
         [](F f) { return f.loadAppSettings().clipboardExcludedApps.size(); }},
    };
}

} // namespace

// A list file within its limit that the program's own layout would take past it (written by
// hand, or by another program, tighter than the program writes): a removal from it is always
// saved and there at the next start, never refused as too large; nothing is added to it.
TEST(FullFiles, ARemovalFromAFileWrittenTighterThanTheHouseLayoutIsSaved)
{
#if defined(QM_SANITIZED_BUILD)
    // Returns from the test, so the loop below is still compiled in such a build but does not run.
    GTEST_SKIP() << "five files of tens of thousands of entries take the sanitizer past the folder's time";
#endif
    for (const TightList& list : tightLists()) {
        SCOPED_TRACE(list.what);
        CoordinatorHarness h;
        // The rows write their file directly, so the folder has to be there before the first
        // storage or coordinator is used.
        ASSERT_TRUE(QDir().mkpath(h.base));
        const QUuid removed = list.fill(h.seed.filePath(list.file));
        // Counted from disk before the coordinator starts, as the base for the count after the
        // removal.
        const qsizetype entries = list.count(PortableStorage(h.base));
        // A file that could not be read would count as empty; this stops the row before that is
        // taken for a result.
        ASSERT_GT(entries, 0);
        AppCoordinator& c = h.make();
        c.launchModules();
        list.remove(c, removed);
        c.shutdownAllModules();
        // The removal must also leave a file within the limit, or the next start could not take it
        // in.
        EXPECT_LE(QFileInfo(h.seed.filePath(list.file)).size(), PortableStorage::fileSizeLimit(list.file));
        EXPECT_EQ(list.count(PortableStorage(h.base)), entries - 1) << "the removal is in the file";
        // No toast, or one about something else, is fine. A toast that names the file would mean
        // that its save was refused.
        EXPECT_NE(c.toastManager().currentMessage().value_or(QString()).contains(list.file), true)
            << c.toastManager().currentMessage().value_or(QString()).toStdString();
    }
}

// A change no save can ever write is not said to be tried again: the toast says what to
// remove, or that the change is lost when Quillmoor quits.
TEST(FullFiles, AChangeThatCanNeverBeSavedIsNotSaidToBeTriedAgain)
{
    CoordinatorHarness h;
    AppCoordinator& c = h.make();
    // Doubles the list until it is over twice the limit: 2, 4, 8 links and so on. Growing this way
    // keeps the number of encodings small for so large a list.
    QList<QuickLinkItem> links(2, costliestLink());
    while (encodedSize(links) <= 2 * PortableStorage::fileSizeLimit(PortableStorage::quickLinksFilename))
        links += links;
    // Goes straight to the storage, because the store above it refuses a change without room
    // before any save is queued.
    c.storage().saveQuickLinksLater(links);
    c.storage().flushSaves();
    // The toast may come after the flush has returned, so it is waited for. The assertion also
    // protects the next line, which reads the message without asking whether there is one.
    ASSERT_TRUE(waitUntil([&] { return c.toastManager().currentMessage().has_value(); }));
    EXPECT_EQ(*c.toastManager().currentMessage(),
              QStringLiteral("quick_links.json could not be saved: it would be larger than 8 MB. Remove something from "
                             "it, or the change is lost when Quillmoor quits."));
}
