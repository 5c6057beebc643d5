#include "CoordinatorHarness.hpp"

#include "app/App/NoRoomNotice.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/Clipboard/ClipboardStore.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesStore.hpp"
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

#include <QPointer>
#include <gtest/gtest.h>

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
             return !runtimeOf<MicroUtilitiesModuleRuntime>(c, ModuleID::utilities)
                         .store()
                         .addZone(QStringLiteral("Tokyo"), QStringLiteral("Asia/Tokyo"));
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
