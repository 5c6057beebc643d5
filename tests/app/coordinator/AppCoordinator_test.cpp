#include "CoordinatorHarness.hpp"

#include "app/App/PermissionManager.hpp"
#include "app/App/StubModuleRuntime.hpp"
#include "app/Modules/AltTab/AltTabModuleRuntime.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/FileShelf/FileShelfModuleRuntime.hpp"
#include "app/Modules/KeepAwake/KeepAwakeModuleRuntime.hpp"
#include "app/Modules/MenuBarManager/MenuBarManagerModuleRuntime.hpp"
#include "app/Modules/MicroUtilities/MicroUtilitiesModuleRuntime.hpp"
#include "app/Modules/QuickLink/QuickLinkModuleRuntime.hpp"
#include "app/Modules/QuickNotes/QuickNotesModuleRuntime.hpp"
#include "app/Modules/ScreenRecorder/ScreenRecorderModuleRuntime.hpp"
#include "app/Modules/Screenshot/ScreenshotModuleRuntime.hpp"
#include "app/Modules/Snippets/SnippetsModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselModuleRuntime.hpp"
#include "app/Modules/Tessel/TesselPresets.hpp"
#include "app/Modules/Workspaces/WorkspacesModuleRuntime.hpp"
#include "core/Brand/AppBrand.hpp"
#include "core/Engines/ShortcutText.hpp"
#include "core/Modules/ModuleCatalog.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/IsoDate.hpp"
#include "support/FileContents.hpp"
#include "support/Patience.hpp"
#include "tests/app/shell/ShownInToast.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace qm;
using qm::test::CoordinatorHarness;
using qm::test::RecordingRuntime;

namespace {

// The palette's hot key has an ID of its own, outside the "module." ones, yet it comes and goes
// with the quick-link module and takes its shortcut from that module's stored text.
const QString kPalette = QStringLiteral("global.commandPalette");

// GoogleTest makes a new fixture for each test, so no settings, grabs or toasts pass from one test
// to the next.
class CoordinatorTest : public ::testing::Test {
protected:
    // Holds no usable coordinator until make() is called; what is written through the harness
    // before that is what the coordinator finds at its start.
    CoordinatorHarness h;

    // Starts from the full set and takes the given modules away, so a module added to the
    // catalogue later counts as enabled in these tests without a change here.
    std::set<ModuleID> allBut(std::initializer_list<ModuleID> ids)
    {
        std::set<ModuleID> all = AppSettings::allModules();
        for (ModuleID id : ids)
            all.erase(id);
        return all;
    }
    // Reads through h.coordinator, so it may be called only after make(). The reference is const;
    // a test that dismisses the toast goes to the coordinator's own manager.
    const SoftWarningToastManager& toast() { return h.coordinator->toastManager(); }
};

// ---------------------------------------------------------------- construction

TEST_F(CoordinatorTest, BuildsFromEmptyFoldersWithAStubForEveryModuleWithoutItsOwnAndCreatesNothing)
{
    AppCoordinator& c = h.make();

    const auto runtimes = c.runtimes();
    // An assertion, so that a change in the number of modules stops the test here, before the loop
    // asks for each one's runtime.
    ASSERT_EQ(runtimes.size(), 13u);
    for (ModuleID id : allModuleIDs) {
        ModuleRuntimeProtocol& rt = c.runtime(id);
        EXPECT_EQ(rt.moduleID(), id);
        EXPECT_FALSE(rt.isRunning()) << rawValue(id).toStdString();
        // A stub also answers with the right module ID and is not running, so the checks above
        // cannot tell it from the real thing. The cast to the concrete class can.
        if (id == ModuleID::tessel)
            EXPECT_NE(dynamic_cast<TesselModuleRuntime*>(&rt), nullptr);
        else if (id == ModuleID::quicknotes)
            EXPECT_NE(dynamic_cast<QuickNotesModuleRuntime*>(&rt), nullptr);
        else if (id == ModuleID::alttab)
            EXPECT_NE(dynamic_cast<AltTabModuleRuntime*>(&rt), nullptr);
        else if (id == ModuleID::quicklink)
            EXPECT_NE(dynamic_cast<QuickLinkModuleRuntime*>(&rt), nullptr);
        else if (id == ModuleID::workspaces)
            EXPECT_NE(dynamic_cast<WorkspacesModuleRuntime*>(&rt), nullptr);
        else if (id == ModuleID::snippets)
            EXPECT_NE(dynamic_cast<SnippetsModuleRuntime*>(&rt), nullptr);
        else if (id == ModuleID::recorder)
            EXPECT_NE(dynamic_cast<ScreenRecorderModuleRuntime*>(&rt), nullptr);
        else if (id == ModuleID::utilities)
            EXPECT_NE(dynamic_cast<MicroUtilitiesModuleRuntime*>(&rt), nullptr);
        else if (id == ModuleID::screenshot)
            EXPECT_NE(dynamic_cast<ScreenshotModuleRuntime*>(&rt), nullptr);
        else if (id == ModuleID::fileshelf)
            EXPECT_NE(dynamic_cast<FileShelfModuleRuntime*>(&rt), nullptr);
        else if (id == ModuleID::clipboard)
            EXPECT_NE(dynamic_cast<ClipboardModuleRuntime*>(&rt), nullptr);
        else if (id == ModuleID::keepawake)
            EXPECT_NE(dynamic_cast<KeepAwakeModuleRuntime*>(&rt), nullptr);
        else if (id == ModuleID::menubar)
            EXPECT_NE(dynamic_cast<MenuBarManagerModuleRuntime*>(&rt), nullptr);
        else
            EXPECT_NE(dynamic_cast<StubModuleRuntime*>(&rt), nullptr) << rawValue(id).toStdString();
    }
    // The preference store is empty, so nothing says that onboarding was completed.
    EXPECT_TRUE(c.isShowingOnboarding());
    EXPECT_FALSE(c.isShowingCommandPalette());
    EXPECT_EQ(c.selectedSettingsDestination(), SettingsDestination::overview());
    EXPECT_FALSE(c.backupStatusMessage());
    EXPECT_FALSE(c.launchAtLogin());
    EXPECT_EQ(c.cachedSettings().enabledModules, AppSettings::allModules());
    EXPECT_TRUE(c.hotkeyManager().registeredShortcuts().empty());
    // Reading settings that do not exist yet must fall back to defaults without writing them: the
    // data folder itself is still missing after the whole coordinator has been built.
    EXPECT_FALSE(QFileInfo::exists(h.base));
}

TEST_F(CoordinatorTest, ACompletedOnboardingIsNotShownAgain)
{
    auto defaults = std::make_unique<FakePreferenceStore>();
    // The flag is set before the store is handed over, since the coordinator decides at its start
    // whether to show onboarding.
    defaults->setValue(AppCoordinator::onboardingCompletedKey, true);
    EXPECT_FALSE(h.make(&makeModuleRuntime, std::move(defaults)).isShowingOnboarding());
}

TEST_F(CoordinatorTest, CompletingOnboardingStoresTheFlagAndNotifiesOnce)
{
    AppCoordinator& c = h.make();
    QSignalSpy spy(&c, &AppCoordinator::isShowingOnboardingChanged);
    c.completeOnboarding();
    // The second call finds onboarding already closed, so it changes nothing and must send no
    // second signal.
    c.completeOnboarding();
    EXPECT_FALSE(c.isShowingOnboarding());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(h.preferences->boolValue(AppCoordinator::onboardingCompletedKey));
}

TEST_F(CoordinatorTest, RuntimesAreBuiltInCatalogueOrderAndNoneIsStarted)
{
    QStringList log;
    QStringList built;
    // The factory runs once per module inside make(). The order of its calls is recorded in one
    // list and what the runtimes are told to do in another, so building and starting can be
    // checked apart.
    h.make([&](ModuleID id, ModuleContext&) -> std::unique_ptr<ModuleRuntimeProtocol> {
        built << rawValue(id);
        if (id == ModuleID::snippets)
            return nullptr; // a module without a runtime of its own gets a stub
        return std::make_unique<RecordingRuntime>(id, log);
    });
    // This order matters beyond building: modules started earlier get a contested shortcut first,
    // and an import reloads them in the same order.
    EXPECT_EQ(built,
              (QStringList{"tessel", "quicklink", "clipboard", "snippets", "screenshot", "fileshelf", "workspaces",
                           "menubar", "alttab", "keepawake", "quicknotes", "utilities", "recorder"}));
    // A recording runtime logs its starts, stops and reloads, so an empty log means that none of
    // these happened during the build.
    EXPECT_TRUE(log.isEmpty());
    EXPECT_NE(dynamic_cast<StubModuleRuntime*>(&h.coordinator->runtime(ModuleID::snippets)), nullptr);
    EXPECT_NE(dynamic_cast<RecordingRuntime*>(&h.coordinator->runtime(ModuleID::tessel)), nullptr);
    EXPECT_TRUE(h.coordinator->hotkeyManager().registeredShortcuts().empty());
}

TEST_F(CoordinatorTest, RuntimeForAModuleWithoutOneStoresAndKeepsOneStub)
{
    // The factory gives no runtime for any module, so each one has to be filled in by the
    // coordinator.
    AppCoordinator& c = h.make([](ModuleID, ModuleContext&) { return nullptr; });
    ModuleRuntimeProtocol& first = c.runtime(ModuleID::recorder);
    // Comparing addresses shows that the stub is stored. A new stub for each call would lose its
    // running state between two calls.
    EXPECT_EQ(&first, &c.runtime(ModuleID::recorder));
}

// ---------------------------------------------------------------- module lifecycle

TEST_F(CoordinatorTest, StartEnabledModulesFollowsTheEnabledSet)
{
    // Written before make(), because the enabled set is taken from the settings file when the
    // coordinator is built.
    h.writeSettings([&](AppSettings& s) { s.enabledModules = allBut({ModuleID::quicklink, ModuleID::recorder}); });
    AppCoordinator& c = h.make();
    c.startEnabledModules();
    for (ModuleID id : allModuleIDs)
        EXPECT_EQ(c.runtime(id).isRunning(), id != ModuleID::quicklink && id != ModuleID::recorder);

    // The palette's key belongs to the quick-link module, which is off here, so starting the
    // others must not register it.
    EXPECT_FALSE(h.registered(kPalette));

    // The registry is changed directly here, not through setModuleEnabled(). The call that follows
    // must therefore work in both directions: stop the grid module, which is running, and start
    // the quick-link module, which is not.
    c.moduleRegistry().setEnabledModules(allBut({ModuleID::tessel}));
    c.startEnabledModules();
    EXPECT_FALSE(c.runtime(ModuleID::tessel).isRunning());
    EXPECT_TRUE(c.runtime(ModuleID::quicklink).isRunning());
}

TEST_F(CoordinatorTest, DisablingAModuleStopsItAndRemovesItsHotKeys)
{
    AppCoordinator& c = h.make();
    c.startEnabledModules();
    // The module is given a shortcut that parses, and its registration is asserted below.
    // Otherwise its absence after switching off would prove nothing.
    c.updateModuleHotkey(ModuleID::clipboard, HotkeyDescriptor::parse(u"⇧⌘V"));
    ASSERT_TRUE(h.registered("module.clipboard"));
    ASSERT_TRUE(h.registered(kPalette));

    c.setModuleEnabled(false, ModuleID::clipboard);
    EXPECT_FALSE(c.runtime(ModuleID::clipboard).isRunning());
    EXPECT_FALSE(h.registered("module.clipboard"));
    // Switching off is also saved, so the module stays off at the next start.
    EXPECT_FALSE(h.settingsOnDisk().enabledModules.contains(ModuleID::clipboard));

    // The quick-link module's hot key is the palette's, so this is the one module whose switching
    // off has to release an ID that does not start with "module.".
    c.setModuleEnabled(false, ModuleID::quicklink);
    EXPECT_FALSE(h.registered(kPalette));
    EXPECT_FALSE(c.runtime(ModuleID::quicklink).isRunning());

    c.setModuleEnabled(true, ModuleID::quicklink);
    EXPECT_TRUE(c.runtime(ModuleID::quicklink).isRunning());
    ASSERT_TRUE(h.registered(kPalette));
    // No shortcut was stored for the quick-link module, so switching it on again brings back the
    // default one.
    EXPECT_EQ(*h.registered(kPalette), HotkeyDescriptor::defaultCommandPalette());
}

TEST_F(CoordinatorTest, EnableAllStartsEveryModuleAndRegistersThePaletteHotKey)
{
    // With one module enabled the palette's key is missing at first, so its presence later can
    // only come from enabling the rest.
    h.writeSettings([&](AppSettings& s) { s.enabledModules = {ModuleID::tessel}; });
    AppCoordinator& c = h.make();
    c.startEnabledModules();
    ASSERT_FALSE(h.registered(kPalette));

    c.enableAllAvailableModules();
    for (ModuleID id : allModuleIDs)
        EXPECT_TRUE(c.runtime(id).isRunning());
    // Read back from the file, not from the coordinator: the new set must be saved as well as in
    // effect.
    EXPECT_EQ(h.settingsOnDisk().enabledModules, AppSettings::allModules());
    ASSERT_TRUE(h.registered(kPalette));
    EXPECT_EQ(*h.registered(kPalette), HotkeyDescriptor::defaultCommandPalette());
}

TEST_F(CoordinatorTest, ThePaletteHotKeyFollowsTheQuickLinkShortcutText)
{
    struct Case {
        std::optional<QString> stored; // nullopt: never customised
        std::optional<QString> registered;
    };
    // Three outcomes are told apart. No entry, or a text that is no shortcut, gives the default; a
    // cleared shortcut gives no registration; a text that parses is used as it is. Taking a
    // cleared shortcut for a broken one would bring back a key the user removed.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("⌥Space")},
        {QStringLiteral("Auto"), QStringLiteral("⌥Space")}, // does not parse
        {QStringLiteral("garbage"), QStringLiteral("⌥Space")},
        {QStringLiteral(""), std::nullopt}, // cleared
        {QStringLiteral("⌃⌥P"), QStringLiteral("⌃⌥P")},
    };
    for (const Case& test : cases) {
        // Each case needs a harness of its own, since the stored text is read when the coordinator
        // is built and a registration left from the last case would hide a missing one.
        CoordinatorHarness fresh;
        // For the first case nothing is written, so the settings have no entry at all for the
        // module.
        if (test.stored)
            fresh.writeSettings([&](AppSettings& s) { s.hotkeys["quicklink"] = *test.stored; });
        AppCoordinator& c = fresh.make();
        c.startEnabledModules();
        const auto got = fresh.registered(kPalette);
        // The registration is turned into an optional text, so that having none compares equal to
        // the expected nullopt and needs no branch of its own.
        EXPECT_EQ(got ? std::optional(got->displayString) : std::nullopt, test.registered)
            << test.stored.value_or("<none>").toStdString();
    }
}

TEST_F(CoordinatorTest, ThePaletteHotKeyAsksForThePalette)
{
    AppCoordinator& c = h.make();
    QSignalSpy toggles(&c, &AppCoordinator::commandPaletteToggleRequested);
    c.startEnabledModules();
    // The key pressed is the default shortcut, ⌥Space. The assertion ends the test at once if
    // nobody holds that key, before time is spent waiting for a signal.
    ASSERT_TRUE(h.hotkeys->press(49, HotkeyDescriptor::optionMask));
    // Waited for, so the test holds even if the request comes in a later turn of the event loop.
    EXPECT_TRUE(test::waitUntil([&] { return toggles.count() == 1; }));
}

TEST_F(CoordinatorTest, EveryEnabledModuleHoldsItsShortcutFromStartAndAcrossOffAndOn)
{
    // Differs from the module's default, ⌃⌥K, so a registration that ignored the stored text would
    // be noticed.
    h.writeSettings([](AppSettings& s) { s.hotkeys["keepawake"] = "⌃⌥J"; });
    AppCoordinator& c = h.make();
    c.startEnabledModules();
    ASSERT_TRUE(h.registered("module.keepawake"));
    EXPECT_EQ(h.registered("module.keepawake")->displayString, "⌃⌥J");
    EXPECT_TRUE(h.registered("module.tessel"));
    // Being enabled is not enough for a registration: the module's catalogue text has to parse as
    // a shortcut too.
    EXPECT_FALSE(h.registered("module.snippets")) << "\"Auto\" is no shortcut";

    c.setModuleEnabled(false, ModuleID::keepawake);
    EXPECT_FALSE(h.registered("module.keepawake"));
    // Switching on has to read the shortcut from the settings again, since switching off has
    // dropped the registration.
    c.setModuleEnabled(true, ModuleID::keepawake);
    ASSERT_TRUE(h.registered("module.keepawake"));
    EXPECT_EQ(h.registered("module.keepawake")->displayString, "⌃⌥J");
}

TEST_F(CoordinatorTest, HotkeyDisplayReturnsTheStoredTextEvenWhenEmptyElseTheCatalogueDefault)
{
    // Replaces the whole map. The last two modules asked about below have no entry left, so their
    // text must come from the catalogue.
    h.writeSettings([](AppSettings& s) { s.hotkeys = {{"clipboard", ""}, {"tessel", "⌃⌥T"}}; });
    AppCoordinator& c = h.make();
    EXPECT_EQ(c.hotkeyDisplay(ModuleID::clipboard), "");
    EXPECT_EQ(c.hotkeyDisplay(ModuleID::tessel), "⌃⌥T");
    EXPECT_EQ(c.hotkeyDisplay(ModuleID::quicklink), "⌥Space");
    // The display does not check the text: "Auto" is returned as it stands although no hot key can
    // be registered from it.
    EXPECT_EQ(c.hotkeyDisplay(ModuleID::snippets), "Auto");
}

// A hand edit of the settings file while the program runs is not taken in, and the next
// change writes the settings in effect over it, unmerged.
TEST_F(CoordinatorTest, AHandEditOfTheSettingsFileIsOverwrittenByTheNextChange)
{
    AppCoordinator& c = h.make();
    // Goes to the file behind the running coordinator, which keeps the settings it took at its
    // start.
    h.writeSettings([](AppSettings& s) {
        s.hotkeys["tessel"] = "⌃⌥T";
        s.tesselGridRows = 10;
    });
    EXPECT_EQ(c.hotkeyDisplay(ModuleID::tessel), "⌃⌥G");
    c.writeSettings([](AppSettings& s) { s.clipboardMaxItems = 77; });
    const AppSettings onDisk = h.settingsOnDisk();
    // The comparison covers every field, so nothing of the hand edit may be left in the file:
    // neither the shortcut nor the 10 rows, which are back at 6.
    EXPECT_EQ(onDisk, c.cachedSettings());
    EXPECT_EQ(onDisk.clipboardMaxItems, 77);
    EXPECT_EQ(onDisk.tesselGridRows, 6);
    EXPECT_EQ(c.hotkeyDisplay(ModuleID::tessel), "⌃⌥G");
    EXPECT_FALSE(QFile::exists(c.storage().filePath(PortableStorage::appSettingsFilename) + ".corrupt"))
        << "a file that decodes is no damaged file";
}

// Whatever became of the settings file while the program ran, switching a module off and
// choosing another language change those two settings and no other: in the file written and
// in the settings in effect (the Tessel page, the applications kept out of the history).
TEST_F(CoordinatorTest, ADamagedOrDeletedSettingsFileLosesNoSetting)
{
    // What happens to the file between the start of the program and its next change of a setting.
    const struct {
        const char* name;
        std::function<void(const QString& path)> meanwhile;
    } cases[] = {
        {"damaged", [](const QString& path) { test::writeFile(path, "{ damaged"); }},
        {"deleted", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
    };
    // One entry more than the default list, so that falling back to the defaults would be seen as
    // a lost application.
    const QStringList excluded = AppSettings::defaultClipboardExcludedApps() + QStringList{"org.example.Ledger"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoordinatorHarness fresh;
        fresh.writeSettings([&](AppSettings& s) {
            s.tesselGridCols = 5;
            s.tesselGridRows = 4;
            s.tesselDragMode = QStringLiteral("freeDrag");
            s.clipboardMaxItems = 123;
            s.clipboardExcludedApps = excluded;
        });
        AppCoordinator& coordinator = fresh.make();
        coordinator.startEnabledModules();
        const QString path = coordinator.storage().filePath(PortableStorage::appSettingsFilename);
        c.meanwhile(path);

        // Two writers, one after the other: the module registry and the language. Each has to
        // start from the settings in memory, since what is on disk can no longer supply the other
        // values.
        coordinator.setModuleEnabled(false, ModuleID::recorder);
        coordinator.setLanguage(AppLanguage::de);

        auto& tessel = static_cast<TesselModuleRuntime&>(coordinator.runtime(ModuleID::tessel));
        tessel.loadConfiguration(); // as its settings page does when it shows
        EXPECT_EQ(tessel.gridCols(), 5);
        EXPECT_EQ(tessel.gridRows(), 4);
        EXPECT_EQ(tessel.dragMode(), TesselDragMode::freeDrag);
        // The settings in memory and those written are held to the same values, as either could
        // have lost something without the other.
        for (const AppSettings& settings : {coordinator.cachedSettings(), fresh.settingsOnDisk()}) {
            EXPECT_EQ(settings.tesselGridCols, 5);
            EXPECT_EQ(settings.tesselGridRows, 4);
            EXPECT_EQ(settings.tesselDragMode, QStringLiteral("freeDrag"));
            EXPECT_EQ(settings.clipboardMaxItems, 123);
            EXPECT_EQ(settings.clipboardExcludedApps, excluded);
            EXPECT_EQ(settings.language, AppLanguage::de);
            EXPECT_EQ(settings.enabledModules, allBut({ModuleID::recorder}));
        }
        // Stops the modules started in this round before its harness goes out of scope.
        coordinator.shutdownAllModules();
    }
}

// A settings file damaged while the program runs is set aside and said before the next
// change replaces it, never overwritten unread, whichever writer makes the change.
TEST_F(CoordinatorTest, ASettingsFileDamagedMeanwhileIsSetAsideAndSaidBeforeItIsReplaced)
{
    // The routes by which a setting reaches the file: the registry's own save, the ordinary write,
    // and the write that is done at once. The damaged file has to be kept on each of them.
    const struct {
        const char* writer;
        std::function<void(AppCoordinator&)> change;
    } writers[] = {
        {"a module switched off", [](AppCoordinator& c) { c.setModuleEnabled(false, ModuleID::recorder); }},
        {"a setting changed", [](AppCoordinator& c) { c.writeSettings([](AppSettings& s) { s.launchAtLogin = true; }); }},
        {"a setting saved at once",
         [](AppCoordinator& c) { (void)c.writeSettingsNow([](AppSettings& s) { s.launchAtLogin = true; }); }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.writer);
        CoordinatorHarness fresh;
        fresh.writeSettings([](AppSettings& s) { s.clipboardMaxItems = 123; });
        AppCoordinator& c = fresh.make();
        const QString path = c.storage().filePath(PortableStorage::appSettingsFilename);
        // Damaged only after make(), so this is not the check at the start but the one before a
        // running program replaces its file.
        test::writeFile(path, "{ damaged");

        w.change(c);
        fresh.onDisk();
        // The damaged text is kept byte for byte, so whatever can still be read in it is not lost.
        EXPECT_EQ(test::readFile(path + ".corrupt"), "{ damaged");
        // 123 can only have come from memory, since the damaged file no longer held it.
        EXPECT_EQ(fresh.settingsOnDisk().clipboardMaxItems, 123);
        const SoftWarningToastManager& toast = c.toastManager();
        // The message is waited for, as the file is written beside the UI thread and the outcome
        // has to be handed back before a toast can show.
        EXPECT_TRUE(test::waitUntil([&] {
            return toast.currentMessage()
                == QStringLiteral("app_settings.json could not be used; it is kept as app_settings.json.corrupt");
        })) << toast.currentMessage().value_or("<none>").toStdString();
    }
}

TEST_F(CoordinatorTest, AClearedShortcutIsStoredEmptyAndStaysClearedAcrossStarts)
{
    AppCoordinator& c = h.make();
    c.startEnabledModules();
    ASSERT_TRUE(h.registered("module.keepawake"));
    ASSERT_TRUE(h.registered(kPalette));

    QSignalSpy spy(&c, &AppCoordinator::cachedSettingsChanged);
    c.updateModuleHotkey(ModuleID::keepawake, std::nullopt);
    // Clearing is a single change of the settings and is announced once, although it also releases
    // a hot key.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(h.registered("module.keepawake"));
    EXPECT_EQ(h.settingsOnDisk().hotkeys.at("keepawake"), "") << "the empty text, not a removed entry";
    EXPECT_EQ(c.hotkeyDisplay(ModuleID::keepawake), "");
    c.updateModuleHotkey(ModuleID::quicklink, std::nullopt);
    EXPECT_FALSE(h.registered(kPalette));
    EXPECT_EQ(c.hotkeyDisplay(ModuleID::quicklink), "");

    // Its old key goes to another module, which keeps it: off and on again, and after
    // the next start, the cleared module registers nothing.
    c.updateModuleHotkey(ModuleID::utilities, HotkeyDescriptor::parse(u"⌃⌥K"));
    c.setModuleEnabled(false, ModuleID::keepawake);
    c.setModuleEnabled(true, ModuleID::keepawake);
    EXPECT_FALSE(h.registered("module.keepawake"));
    // The harness holds one coordinator, so this replaces the first; from here on only the new
    // reference is used. The new one knows of the clearing through the settings file alone.
    AppCoordinator& again = h.make();
    again.startEnabledModules();
    EXPECT_EQ(again.hotkeyDisplay(ModuleID::keepawake), "");
    EXPECT_FALSE(h.registered("module.keepawake"));
    EXPECT_FALSE(h.registered(kPalette));
    ASSERT_TRUE(h.registered("module.utilities"));
    EXPECT_EQ(h.registered("module.utilities")->displayString, "⌃⌥K");
    // A module that had gone back to its default would have met the other one's ⌃⌥K, and the start
    // would have ended in a conflict message.
    EXPECT_EQ(again.toastManager().currentMessage(), std::nullopt) << "no conflict to tell";
}

TEST_F(CoordinatorTest, EveryModuleSaysWhenItsShortcutIsRefusedAsItIsEnabled)
{
    // All modules begin switched off, so each step of the loop registers one module's shortcut and
    // a message can be put down to that module. The snippets module needs a stored shortcut
    // because its default, "Auto", does not parse and so could never be refused.
    h.writeSettings([](AppSettings& s) {
        s.enabledModules.clear();
        s.hotkeys["snippets"] = "⌃⌥E";
    });
    AppCoordinator& c = h.make();
    for (const ModuleDescriptor& module : c.moduleRegistry().descriptors()) {
        const QString name = rawValue(module.id);
        const auto shortcut = HotkeyDescriptor::parse(c.hotkeyDisplay(module.id));
        ASSERT_TRUE(shortcut) << name.toStdString();
        // The key is taken as if by another program, before the module asks for it.
        h.hotkeys->takenElsewhere(shortcut->keyCode, shortcut->modifiers);
        // Without this, the message of the module before could still be showing when the next one
        // is checked.
        h.coordinator->toastManager().dismiss();
        c.setModuleEnabled(true, module.id);
        // The message has the shortcut in the desktop's words and not in the symbols used for
        // storage: ⌃⌥E is shown as Ctrl+Alt+E.
        EXPECT_EQ(toast().currentMessage(),
                  c.moduleTitle(module.id) + " shortcut conflict: " + ShortcutText::forDisplay(shortcut->displayString))
            << name.toStdString();
        EXPECT_TRUE(toast().isWarning()) << name.toStdString();
        // The key is freed and the module switched off again, so the next module meets one
        // refusal, its own.
        h.hotkeys->freedElsewhere(shortcut->keyCode, shortcut->modifiers);
        c.setModuleEnabled(false, module.id);
    }
}

TEST_F(CoordinatorTest, AtStartAndAfterAnImportOneToastNamesEveryModuleWhoseShortcutWasRefused)
{
    {
        // The backup comes from a separate harness but is written into this test's home, so it is
        // still there once the source has gone out of scope.
        CoordinatorHarness source;
        ASSERT_TRUE(std::holds_alternative<QString>(source.seed.exportBackup(source.seed.loadAppSettings(), h.home.path("d.quillmoor-backup.json"))));
    }
    const auto capture = *HotkeyDescriptor::parse(u"⇧⌘2");
    const auto recorder = *HotkeyDescriptor::parse(u"⌃⌥R");
    // The harness applies this while it makes the coordinator, so both keys are already taken when
    // the modules are started.
    h.prepare = [&](CoordinatorHarness& harness) {
        harness.hotkeys->takenElsewhere(capture.keyCode, capture.modifiers);
        harness.hotkeys->takenElsewhere(recorder.keyCode, recorder.modifiers);
    };
    AppCoordinator& c = h.make();
    // One message for both, in catalogue order: the capture module comes before the recorder. Two
    // toasts in a row would leave only the second to be read.
    const QString both =
        QStringLiteral("Shortcut conflicts: Quick Capture (Shift+Super+2) and Screen Recorder (Ctrl+Alt+R)");
    c.startEnabledModules();
    EXPECT_EQ(toast().currentMessage(), both);

    // Dismissed so that the same text below can only come from the import, which asks for all
    // shortcuts again.
    h.coordinator->toastManager().dismiss();
    ASSERT_TRUE(std::holds_alternative<QuillmoorBackup>(c.applyImportedBackup(h.home.path("d.quillmoor-backup.json"))));
    EXPECT_EQ(toast().currentMessage(), both);

    h.hotkeys->freedElsewhere(capture.keyCode, capture.modifiers);
    ASSERT_TRUE(std::holds_alternative<QuillmoorBackup>(c.applyImportedBackup(h.home.path("d.quillmoor-backup.json"))));
    // With ⇧⌘2 free again one refusal is left, and the message takes the form for a single module,
    // without a list.
    EXPECT_EQ(toast().currentMessage(), QStringLiteral("Screen Recorder shortcut conflict: Ctrl+Alt+R"));
}

TEST_F(CoordinatorTest, EveryRefusedShortcutAtOnceIsToldWholeInTheToast)
{
    // Takes each descriptor of the catalogue, whatever its default state, so that as many
    // shortcuts as possible are refused together.
    h.writeSettings([](AppSettings& s) {
        s.enabledModules.clear();
        for (const ModuleDescriptor& module : ModuleCatalog::allDescriptors())
            s.enabledModules.insert(module.id);
    });
    AppCoordinator& c = h.make();
    c.localization().setLanguage(AppLanguage::de, false);
    QStringList refused;
    for (const ModuleDescriptor& module : c.moduleRegistry().descriptors()) {
        // Every module that has a shortcut of its own.
        const auto shortcut = HotkeyDescriptor::parse(c.hotkeyDisplay(module.id));
        // A module whose text does not parse asks for no key, so it cannot be refused and must not
        // be expected in the message.
        if (!shortcut)
            continue;
        h.hotkeys->takenElsewhere(shortcut->keyCode, shortcut->modifiers);
        refused << c.moduleTitle(module.id);
    }
    c.startEnabledModules();
    const QString message = toast().currentMessage().value_or(QString());
    // The list starts with the first module refused, in the order in which the modules are
    // started.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Tastenkürzel-Konflikte: ") + refused.constFirst()))
        << message.toStdString();
    // German for "more": the names that do not fit are given as a number, and the check below
    // makes sure that the shortened message fits the toast.
    EXPECT_TRUE(message.contains(QStringLiteral(" weitere"))) << message.toStdString();
    EXPECT_TRUE(test::shownWhole(message)) << message.toStdString();
}

TEST_F(CoordinatorTest, AShortcutAnotherModuleHoldsIsToldByTheModulesName)
{
    h.writeSettings([](AppSettings& s) { s.hotkeys["quicknotes"] = "⌃⌥K"; }); // Keep Awake's
    AppCoordinator& c = h.make();
    c.startEnabledModules();
    // Keep Awake comes before Quick Notes in the catalogue, so it is started first and has the key
    // when the second module asks.
    EXPECT_EQ(h.registered("module.keepawake")->displayString, "⌃⌥K") << "the module started first keeps it";
    EXPECT_FALSE(h.registered("module.quicknotes"));
    EXPECT_EQ(toast().currentMessage(), QStringLiteral("Quick Notes shortcut conflict: Ctrl+Alt+K"));
    // A refusal is kept under the ID that was refused and names the ID that holds the key. The
    // name shown to the user is looked up from that second ID.
    const auto refusal = c.hotkeyManager().refusal("module.quicknotes");
    ASSERT_TRUE(refusal);
    ASSERT_TRUE(refusal->heldBy);
    EXPECT_EQ(c.hotkeyManager().ownerName(*refusal->heldBy), QStringLiteral("Keep Awake"));
    // The ids of a module's items are the module's too.
    EXPECT_EQ(c.hotkeyManager().ownerName("workspace.profile.6F9619FF-8B86-D011-B42D-00C04FC964FF"),
              QStringLiteral("Workspaces"));
    EXPECT_EQ(c.hotkeyManager().ownerName("tessel.preset.6F9619FF-8B86-D011-B42D-00C04FC964FF"),
              QStringLiteral("Tessel Grid"));
    EXPECT_EQ(c.hotkeyManager().ownerName(kPalette), QStringLiteral("Command Palette"));
}

TEST_F(CoordinatorTest, APermissionsExplanationSpeaksTheUILanguage)
{
    h.prepare = [](CoordinatorHarness& harness) {
        // The status carries an English text as well as the kind of problem. The boxes below show
        // translated sentences, so the text must be chosen by the kind and the English one must
        // not come through.
        harness.probe->setAccessibility(
            PermissionStatus{false, QStringLiteral("The X server lacks the XTEST extension."), PermissionProblem::noXTest});
        harness.probe->setScreenRecording(PermissionStatus{true, {}});
    };
    AppCoordinator& c = h.make();
    // Looks for a visible message box among all top-level windows and returns nullptr if there is
    // none. It is called after the request has returned, so the box must still be open then and
    // must not hold up its caller.
    auto shownBox = [] {
        QMessageBox* found = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                found = box;
        return found;
    };
    struct Case {
        AppLanguage language;
        PermissionKind kind;
        QString title;
        QString text;
        QString close;
        Qt::LayoutDirection direction;
    };
    const Case cases[] = {
        {AppLanguage::de, PermissionKind::accessibility, QStringLiteral("Fenster- & Eingabesteuerung"),
         QStringLiteral("Dem X-Server fehlt die Erweiterung XTEST, die Quillmoor zum Einfügen und Tippen für Sie braucht."),
         QStringLiteral("Schließen"), Qt::LeftToRight},
        {AppLanguage::de, PermissionKind::screenRecording, QStringLiteral("Bildschirmaufnahme"),
         QStringLiteral("Bildschirmaufnahme ist auf diesem Desktop verfügbar."), QStringLiteral("Schließen"),
         Qt::LeftToRight},
        {AppLanguage::ar, PermissionKind::accessibility, QStringLiteral("التحكم في النوافذ والإدخال"),
         QStringLiteral("يفتقر خادم X إلى الامتداد XTEST الذي يحتاجه Quillmoor للّصق والكتابة نيابةً عنك."),
         QStringLiteral("إغلاق"), Qt::RightToLeft},
    };
    for (const Case& test : cases) {
        // The language changes while the coordinator runs, so each box has to be worded when it is
        // opened.
        c.setLanguage(test.language);
        if (test.kind == PermissionKind::accessibility)
            c.permissionManager().openAccessibilitySettings();
        else
            c.permissionManager().openScreenRecordingSettings();
        QMessageBox* box = shownBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), test.title);
        EXPECT_EQ(box->text(), test.text);
        EXPECT_EQ(box->button(QMessageBox::Close)->text(), test.close);
        // Arabic also turns the layout round, so right text in a box that still runs left to right
        // would fail here.
        EXPECT_EQ(box->layoutDirection(), test.direction);
        box->close();
        // The box has to be gone before the next case, or the search could find this one, with the
        // words of the former language.
        ASSERT_TRUE(test::waitUntil([&] { return shownBox() == nullptr; }));
    }
}

TEST_F(CoordinatorTest, AShortcutTheDesktopTakesAwayLaterIsToldOnce)
{
    AppCoordinator& c = h.make();
    c.startEnabledModules();
    // Makes sure that the start went without a conflict, so the message below can only come from
    // the grab lost later.
    ASSERT_FALSE(toast().currentMessage());
    // Hot keys are registered under text IDs, while the desktop's side knows them by number; the
    // loss is reported by that number and has to be led back to the module's name.
    const auto id = c.hotkeyManager().numericID("module.fileshelf");
    ASSERT_TRUE(id);
    h.hotkeys->loseGrab(*id);
    EXPECT_TRUE(test::waitUntil([&] { return toast().currentMessage().has_value(); }));
    EXPECT_EQ(toast().currentMessage(), QStringLiteral("File Shelf shortcut conflict: Ctrl+Alt+S"));
}

TEST_F(CoordinatorTest, AShortcutForADisabledModuleIsStoredButNotRegistered)
{
    // Both kinds are covered: a module with a registration of its own, and the one whose shortcut
    // is the palette's.
    h.writeSettings([&](AppSettings& s) { s.enabledModules = allBut({ModuleID::recorder, ModuleID::quicklink}); });
    AppCoordinator& c = h.make();
    c.updateModuleHotkey(ModuleID::recorder, HotkeyDescriptor::parse(u"⌃⌥Y"));
    c.updateModuleHotkey(ModuleID::quicklink, HotkeyDescriptor::parse(u"⌃Space"));
    EXPECT_EQ(h.settingsOnDisk().hotkeys.at("recorder"), "⌃⌥Y");
    EXPECT_EQ(c.hotkeyDisplay(ModuleID::quicklink), "⌃Space");
    // Nothing has been started, but that is not why the list is empty: for an enabled module the
    // same call registers the key even without a start. Here the modules are off.
    EXPECT_TRUE(c.hotkeyManager().registeredShortcuts().empty());
}

TEST_F(CoordinatorTest, AChangedShortcutRunsTheModulesMainAction)
{
    QStringList log;
    AppCoordinator& c =
        h.make([&](ModuleID id, ModuleContext&) { return std::make_unique<RecordingRuntime>(id, log); });
    // No module has been started, and the key still works: a changed shortcut is registered as
    // soon as its module is enabled in the settings.
    c.updateModuleHotkey(ModuleID::utilities, HotkeyDescriptor::parse(u"⌃⌥J"));
    const HotkeyDescriptor j = *HotkeyDescriptor::parse(u"⌃⌥J");
    ASSERT_TRUE(h.hotkeys->press(j.keyCode, j.modifiers));
    // The press has to arrive as the runtime's main action, which the recording runtime writes to
    // the log.
    EXPECT_TRUE(test::waitUntil([&] { return log.contains("utilities:trigger"); }));
}

TEST_F(CoordinatorTest, ShutdownStopsEveryRunningModuleAndReleasesEveryHotKey)
{
    AppCoordinator& c = h.make();
    c.startEnabledModules();
    c.updateModuleHotkey(ModuleID::tessel, HotkeyDescriptor::parse(u"⌃⌥G"));
    c.shutdownAllModules();
    for (ModuleRuntimeProtocol* rt : c.runtimes())
        EXPECT_FALSE(rt->isRunning());
    // Checked on both sides: the manager's own list and the grabs held on the desktop. A grab left
    // behind would keep the key from other programs though the manager had forgotten it.
    EXPECT_TRUE(c.hotkeyManager().registeredShortcuts().empty());
    EXPECT_TRUE(h.hotkeys->grabs().empty());
}

// ---------------------------------------------------------------- observable state and callbacks

TEST_F(CoordinatorTest, WritingAnEqualValueNotifiesNobody)
{
    AppCoordinator& c = h.make();
    QSignalSpy palette(&c, &AppCoordinator::isShowingCommandPaletteChanged);
    QSignalSpy destination(&c, &AppCoordinator::selectedSettingsDestinationChanged);
    c.setShowingCommandPalette(true);
    c.setShowingCommandPalette(true);
    // The overview is already selected after the start, so even this first call changes nothing
    // and sends no signal.
    c.setSelectedSettingsDestination(SettingsDestination::overview());
    EXPECT_EQ(palette.count(), 1);
    EXPECT_EQ(destination.count(), 0);
}

TEST_F(CoordinatorTest, OpenSettingsClosesThePopoverFirstAndKeepsTheLastPageWithoutADestination)
{
    AppCoordinator& c = h.make();
    QStringList calls;
    // Both handlers write to one list, so the order of the two signals can be checked as well as
    // their number.
    QObject::connect(&c, &AppCoordinator::controlCenterCloseRequested, [&] { calls << "close"; });
    QObject::connect(&c, &AppCoordinator::settingsWindowRequested, [&] { calls << "settings"; });
    c.openSettings(SettingsDestination::general());
    EXPECT_EQ(c.selectedSettingsDestination(), SettingsDestination::general());
    // Without a destination the page chosen last stays selected; going back to the overview would
    // undo the call before.
    c.openSettings();
    EXPECT_EQ(c.selectedSettingsDestination(), SettingsDestination::general());
    EXPECT_EQ(calls, (QStringList{"close", "settings", "close", "settings"}));
}

TEST_F(CoordinatorTest, OpenOnboardingShowsItAgain)
{
    auto defaults = std::make_unique<FakePreferenceStore>();
    defaults->setValue(AppCoordinator::onboardingCompletedKey, true);
    AppCoordinator& c = h.make(&makeModuleRuntime, std::move(defaults));
    QSignalSpy opened(&c, &AppCoordinator::onboardingWindowRequested);
    // Asks for onboarding although the stored flag says it is completed. The flag decides only
    // what happens at the start.
    c.openOnboarding();
    EXPECT_TRUE(c.isShowingOnboarding());
    EXPECT_EQ(opened.count(), 1);
}

// ---------------------------------------------------------------- clipboard

TEST_F(CoordinatorTest, CopyToClipboardWritesTheTextAndShowsTheCopiedToast)
{
    AppCoordinator& c = h.make();
    c.copyToClipboard(QStringLiteral("42"), false);
    // The second argument decides whether a toast is shown; the text is written in both cases, as
    // the list below proves.
    EXPECT_FALSE(toast().currentMessage());
    c.copyToClipboard(QStringLiteral("43"), true);
    EXPECT_EQ(h.clipboard->writtenTexts(), (QStringList{"42", "43"}));
    EXPECT_EQ(toast().currentMessage(), std::optional<QString>("Copied to Clipboard"));
    EXPECT_EQ(toast().currentSymbol(), "checkmark.circle");
    EXPECT_FALSE(toast().isWarning());
}

// ---------------------------------------------------------------- language

TEST_F(CoordinatorTest, SetLanguageSavesItKeepsOtherFieldsAndRefreshesTheCache)
{
    AppCoordinator& c = h.make();
    // A value other than the default of 6, so that saving the language together with default
    // settings would be noticed.
    c.writeSettings([](AppSettings& s) { s.tesselGridRows = 10; });
    // The spies are set up after the write above, so they count only what the change of language
    // sends.
    QSignalSpy cached(&c, &AppCoordinator::cachedSettingsChanged);
    QSignalSpy resolved(&c.localization(), &LocalizationManager::resolvedLanguageChanged);
    c.setLanguage(AppLanguage::de);
    EXPECT_EQ(c.localization().resolvedLanguage(), AppLanguage::de);
    EXPECT_EQ(h.settingsOnDisk().language, AppLanguage::de);
    EXPECT_EQ(h.settingsOnDisk().tesselGridRows, 10);
    // The cache has to match the whole file, not just the language, or the next change would write
    // old values back.
    EXPECT_EQ(c.cachedSettings(), h.settingsOnDisk());
    EXPECT_EQ(cached.count(), 1);
    EXPECT_EQ(resolved.count(), 1);
    EXPECT_EQ(c.localization().string("ui.settings.title"), "Einstellungen");
}

// ---------------------------------------------------------------- launch at login

TEST_F(CoordinatorTest, LaunchAtLoginIsSavedAndAppliedToTheDesktop)
{
    AppCoordinator& c = h.make();
    c.writeSettings([](AppSettings& s) { s.clipboardMaxItems = 77; });
    QSignalSpy spy(&c, &AppCoordinator::launchAtLoginChanged);
    c.setLaunchAtLogin(true);
    EXPECT_TRUE(c.launchAtLogin());
    // The setting alone starts nothing at login. The desktop's autostart entry has to follow it,
    // so both are checked, here and when it is switched off.
    EXPECT_TRUE(h.autostart->isEnabled());
    EXPECT_TRUE(h.settingsOnDisk().launchAtLogin);
    EXPECT_EQ(h.settingsOnDisk().clipboardMaxItems, 77);
    EXPECT_EQ(c.cachedSettings(), h.settingsOnDisk());
    EXPECT_FALSE(c.launchAtLoginError());
    // Writing the desktop entry and saving the setting are two steps, but those who listen hear of
    // one change.
    EXPECT_EQ(spy.count(), 1);

    c.setLaunchAtLogin(false);
    EXPECT_FALSE(c.launchAtLogin());
    EXPECT_FALSE(h.autostart->isEnabled());
    EXPECT_FALSE(h.settingsOnDisk().launchAtLogin);
}

TEST_F(CoordinatorTest, AFailedLaunchAtLoginChangeIsReportedAndTheSwitchShowsTheRealState)
{
    AppCoordinator& c = h.make();
    const AutostartError readOnly{AutostartError::Kind::cannotWrite, QStringLiteral("/x/quillmoor.desktop"),
                                  QStringLiteral("Read-only file system")};
    // Applies to the next attempt only, so the second one further down succeeds without any
    // further preparation.
    h.autostart->failNext(readOnly);
    c.setLaunchAtLogin(true);
    // The switch shows what the desktop really has. The setting is not saved either, or file and
    // desktop would disagree at the next start.
    EXPECT_FALSE(c.launchAtLogin());
    EXPECT_FALSE(h.settingsOnDisk().launchAtLogin);
    const QString said = QStringLiteral("Could not write /x/quillmoor.desktop: Read-only file system");
    EXPECT_EQ(c.launchAtLoginError(), std::optional<QString>(said));
    EXPECT_TRUE(toast().isWarning());
    // The reason appears in the toast and is also kept as the page's error, so it can still be
    // read once the toast has gone.
    EXPECT_EQ(toast().currentMessage(), std::optional<QString>(said));

    c.setLaunchAtLogin(true);
    EXPECT_TRUE(c.launchAtLogin());
    // An attempt that succeeds also clears the error of the one before.
    EXPECT_FALSE(c.launchAtLoginError());
}

TEST_F(CoordinatorTest, ALaunchAtLoginFailureIsSaidInTheUiLanguage)
{
    AppCoordinator& c = h.make();
    c.setLanguage(AppLanguage::de);
    // The sentence is translated, but the system's own detail after the colon is passed on as it
    // came. Where there is no detail, as for the folder, the sentence ends without a colon.
    const struct {
        AutostartError error;
        QString said;
    } cases[] = {
        {{AutostartError::Kind::cannotRemove, QStringLiteral("/a/q.desktop"), QStringLiteral("Permission denied")},
         QStringLiteral("/a/q.desktop konnte nicht entfernt werden: Permission denied")},
        {{AutostartError::Kind::programUnknown}, QStringLiteral("Der Pfad des Programms selbst ist unbekannt.")},
        {{AutostartError::Kind::cannotCreateFolder, QStringLiteral("/a")},
         QStringLiteral("Der Ordner /a konnte nicht erstellt werden.")},
        {{AutostartError::Kind::cannotWrite, QStringLiteral("/a/q.desktop"), QStringLiteral("Disk full")},
         QStringLiteral("/a/q.desktop konnte nicht geschrieben werden: Disk full")},
    };
    for (const auto& test : cases) {
        h.autostart->failNext(test.error);
        // Each attempt fails and leaves the switch off, so this asks for "on" every time. Which
        // message appears depends on the kind of error set above, not on the direction of the
        // change.
        c.setLaunchAtLogin(!c.launchAtLogin());
        EXPECT_EQ(c.launchAtLoginError(), std::optional<QString>(test.said));
    }
}

TEST_F(CoordinatorTest, TheSwitchStartsFromTheDesktopsState)
{
    h.writeSettings([](AppSettings& s) { s.launchAtLogin = true; }); // entry removed behind our back
    // The file says yes and the desktop has no entry. The desktop wins, since it decides what
    // really happens at login.
    EXPECT_FALSE(h.make().launchAtLogin());
}

// ---------------------------------------------------------------- backup

TEST_F(CoordinatorTest, ExportProposesTheBackupNameAndReportsTheResult)
{
    AppCoordinator& c = h.make();
    // No answer has been queued for the dialog, which counts as cancelling. The request is still
    // recorded, so the proposed name can be checked.
    c.exportBackupViaPanel(); // cancelled
    ASSERT_EQ(h.dialogs->saveRequests.size(), 1);
    EXPECT_EQ(h.dialogs->saveRequests[0].suggestedName, "Quillmoor-Backup.quillmoor-backup.json");
    EXPECT_FALSE(c.backupStatusMessage());

    const QString target = h.home.path("out/Quillmoor-Backup.quillmoor-backup.json");
    h.dialogs->saveAnswers.push_back(target);
    c.exportBackupViaPanel();
    // Written beside the UI thread, one backup at a time: the buttons wait meanwhile.
    EXPECT_TRUE(c.isExportingBackup());
    ASSERT_TRUE(waitUntil([&] { return !c.isExportingBackup(); }));
    // The folder "out" was not made by this test, so the export has to create the missing parent
    // folder itself.
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(c.backupStatusMessage(), std::optional<QString>("Backup saved successfully"));
    EXPECT_FALSE(c.backupStatusIsError());

    // A plain file where the parent folder should be.
    QFile blocker(h.home.path("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The folder "inner" would have to be created inside a plain file, which fails for any user,
    // whereas a folder without write permission would not stop root.
    h.dialogs->saveAnswers.push_back(h.home.path("blocker/inner/backup.json"));
    c.exportBackupViaPanel();
    ASSERT_TRUE(waitUntil([&] { return !c.isExportingBackup(); }));
    EXPECT_TRUE(c.backupStatusIsError());
    ASSERT_TRUE(c.backupStatusMessage());
    // The exact text depends on the system's reason for the failure, so it is enough that there is
    // one.
    EXPECT_FALSE(c.backupStatusMessage()->isEmpty());

    c.exportBackupViaPanel(); // cancelled again: the status stays
    EXPECT_TRUE(c.backupStatusIsError());
}

// A file that cannot be opened reads as empty and does not end the test, so callers compare the
// contents they get and cannot tell a missing file from an empty one.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings file damaged or edited by hand while the program runs: a backup holds the
// settings in effect, and the file is left as it is.
TEST_F(CoordinatorTest, AnExportCarriesTheSettingsInEffectWhateverTheirFileHolds)
{
    // One value comes from the file at the start and the next one from a change at run time, so
    // the backup has to carry both kinds.
    h.writeSettings([](AppSettings& s) { s.tesselGridRows = 9; });
    AppCoordinator& c = h.make();
    c.writeSettings([](AppSettings& s) { s.tesselGridCols = 11; });
    // The change above is still to be written beside the UI thread. Without the flush it could
    // reach the disk after the hand edit and replace it.
    c.storage().flushSaves();
    const QString settingsFile = h.base + "/app_settings.json";
    AppSettings edited = h.settingsOnDisk();
    edited.tesselGridRows = 3;
    // saveAppSettings() returns an error or nothing, so false means that the edited file was
    // written. It goes through the harness's own storage, which the coordinator does not hear of.
    ASSERT_FALSE(h.seed.saveAppSettings(edited));
    // The second case reads the edited file while the table is being built, before the loop puts
    // the damaged text in its place.
    const struct {
        const char* what;
        QByteArray file;
    } cases[] = {
        {"damaged", "{ \"schema_version\": 1, "},
        {"edited by hand", test::readFile(settingsFile)},
    };
    for (const auto& test : cases) {
        test::writeFile(settingsFile, test.file);
        const QString target = h.home.path(QStringLiteral("%1.quillmoor-backup.json").arg(test.what));
        h.dialogs->saveAnswers.push_back(target);
        c.exportBackupViaPanel();
        ASSERT_TRUE(waitUntil([&] { return !c.isExportingBackup(); }, qm::test::patienceMs)) << test.what;
        ASSERT_FALSE(c.backupStatusIsError()) << test.what;
        // Reads and decodes the backup without applying it, so its contents can be compared with
        // the settings that were in effect.
        const auto read = h.seed.prepareImport(target);
        ASSERT_TRUE(std::holds_alternative<PortableStorage::PreparedImport>(read)) << test.what;
        const AppSettings& carried = std::get<PortableStorage::PreparedImport>(read).backup.appSettings;
        EXPECT_EQ(carried, c.cachedSettings()) << test.what;
        // Neither the 3 of the hand edit nor the default of 6: the value in memory is the one
        // exported.
        EXPECT_EQ(carried.tesselGridRows, 9) << test.what;
        EXPECT_EQ(carried.tesselGridCols, 11) << test.what;
        EXPECT_EQ(test::readFile(settingsFile), test.file) << test.what;
        // A change of a setting would set the damaged file aside first. An export replaces
        // nothing, so it must leave the file where it is.
        EXPECT_FALSE(QFileInfo::exists(settingsFile + ".corrupt")) << test.what;
    }
}

TEST_F(CoordinatorTest, ACorruptOrNewerBackupChangesNothing)
{
    h.writeSettings([](AppSettings& s) { s.tesselGridRows = 9; });
    AppCoordinator& c = h.make();
    c.startEnabledModules();
    // Taken once everything has started, so that a difference later can only come from an import.
    const QByteArray settingsBefore = readAll(h.base + "/app_settings.json");
    const AppSettings cachedBefore = c.cachedSettings();

    const QString corrupt = h.home.path("corrupt.json");
    QFile file(corrupt);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ \"schema_version\": 1, ");
    file.close();

    // A schema-2 backup: a valid export with its version raised.
    const QString exported = h.home.path("valid.quillmoor-backup.json");
    ASSERT_TRUE(std::holds_alternative<QString>(h.seed.exportBackup(h.seed.loadAppSettings(), exported)));
    QByteArray bytes = readAll(exported);
    // The search text takes in the key that follows, so only the version that stands before
    // "snippets" is raised. It depends on the key order and indentation of the export: if these
    // change, nothing is replaced, the import succeeds and the case fails.
    bytes.replace("\"schema_version\" : 1,\n  \"snippets\"", "\"schema_version\" : 2,\n  \"snippets\"");
    const QString newer = h.home.path("newer.quillmoor-backup.json");
    QFile out(newer);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    // Where the message is left out, only its presence is required, because the wording comes from
    // the decoder.
    struct Case {
        QString path;
        std::optional<QString> message; // nullopt: any decoder text
    };
    for (const Case& test :
         {Case{corrupt, std::nullopt}, Case{newer, QStringLiteral("Unsupported Quillmoor backup schema version: 2.")},
          Case{h.home.path("absent.json"), QStringLiteral("The selected backup file could not be read.")}}) {
        h.dialogs->openAnswers.push_back(test.path);
        c.importBackupViaPanel();
        // A panel import runs on after the call returns, so the status may be read only when the
        // flag is down.
        ASSERT_TRUE(qm::test::waitUntil([&c] { return !c.isImportingBackup(); }, qm::test::patienceMs));
        EXPECT_TRUE(c.backupStatusIsError()) << test.path.toStdString();
        ASSERT_TRUE(c.backupStatusMessage());
        if (test.message) {
            EXPECT_EQ(*c.backupStatusMessage(), *test.message);
        }
        EXPECT_EQ(readAll(h.base + "/app_settings.json"), settingsBefore);
        EXPECT_EQ(c.cachedSettings(), cachedBefore);
        EXPECT_TRUE(h.registered(kPalette));
        // All modules are still running and the palette's key is held: a backup is read and
        // checked in full before anything is stopped or released for it.
        for (ModuleRuntimeProtocol* rt : c.runtimes())
            EXPECT_TRUE(rt->isRunning());
    }
}

TEST_F(CoordinatorTest, ImportingABackupReloadsEverythingInOrder)
{
    // The backup: clipboard disabled, quick-link shortcut "Auto", German, One Thing set.
    {
        CoordinatorHarness source;
        // The backup differs from the receiving side in both directions: here the clipboard module
        // is off and the recorder on, below it is the other way round. The import therefore has
        // one module to stop and one to start.
        source.writeSettings([&](AppSettings& s) {
            s.enabledModules = allBut({ModuleID::clipboard});
            s.hotkeys["quicklink"] = "Auto";
            s.language = AppLanguage::de;
        });
        OneThingState one;
        one.text = QStringLiteral("Imported focus");
        one.updatedAt = IsoDate::nowUtc();
        ASSERT_FALSE(source.seed.saveOneThing(one));
        ASSERT_TRUE(std::holds_alternative<QString>(source.seed.exportBackup(source.seed.loadAppSettings(), h.home.path("b.quillmoor-backup.json"))));
    }
    h.writeSettings([&](AppSettings& s) { s.enabledModules = allBut({ModuleID::recorder}); });

    QStringList log;
    // The reload callback needs the coordinator, but the factory runs inside make(), before the
    // reference c exists. The context handed to the factory is kept for it.
    ModuleContext* self = nullptr;
    QStringList observedAtReload;
    AppCoordinator& c = h.make([&](ModuleID id, ModuleContext& coordinator) {
        self = &coordinator;
        return std::make_unique<RecordingRuntime>(id, log, [&](RecordingRuntime& rt) {
            // Every reload sees the new settings, language and One Thing, and of the hot keys
            // only the module's own, taken back before its items'.
            if (rt.moduleID() != ModuleID::tessel)
                return;
            // Noted during the reload and not after the import. A module that reloaded too early
            // would take in old values, which could no longer be seen at the end.
            observedAtReload << QString::number(self->cachedSettings().language == AppLanguage::de)
                             << QString::number(self->localization().resolvedLanguage() == AppLanguage::de)
                             << self->storage().loadOneThing().text
                             << QString::number(self->hotkeyManager().registeredShortcuts().contains("module.tessel"));
        });
    });
    c.startEnabledModules();
    c.updateModuleHotkey(ModuleID::tessel, HotkeyDescriptor::parse(u"⌃⌥G"));
    // Drops the starts from the log, so that it holds the steps of the import alone.
    log.clear();

    h.dialogs->openAnswers.push_back(h.home.path("b.quillmoor-backup.json"));
    c.importBackupViaPanel();
    ASSERT_TRUE(qm::test::waitUntil([&c] { return !c.isImportingBackup(); }, qm::test::patienceMs));
    EXPECT_EQ(c.backupStatusMessage(), std::optional<QString>("Sicherung erfolgreich wiederhergestellt"));
    EXPECT_FALSE(c.backupStatusIsError());

    // Catalogue order, with two exceptions that show the rule: a module the backup switches off is
    // stopped before it reloads, and one it switches on reloads before it starts, so it starts
    // with the new data. Modules that stay on are reloaded without a stop.
    EXPECT_EQ(log,
              (QStringList{"tessel:reload", "quicklink:reload", "clipboard:stop", "clipboard:reload", "snippets:reload",
                           "screenshot:reload", "fileshelf:reload", "workspaces:reload", "menubar:reload",
                           "alttab:reload", "keepawake:reload", "quicknotes:reload", "utilities:reload",
                           "recorder:reload", "recorder:start"}));
    EXPECT_EQ(observedAtReload, (QStringList{"1", "1", "Imported focus", "1"}));
    EXPECT_FALSE(c.runtime(ModuleID::clipboard).isRunning());
    EXPECT_TRUE(c.runtime(ModuleID::recorder).isRunning());
    EXPECT_FALSE(c.moduleRegistry().isEnabled(ModuleID::clipboard));
    // "Auto" does not parse: the palette falls back to ⌥Space.
    ASSERT_TRUE(h.registered(kPalette));
    EXPECT_EQ(h.registered(kPalette)->displayString, "⌥Space");
    // A running module takes its own shortcut back.
    ASSERT_TRUE(h.registered("module.tessel"));
    EXPECT_EQ(h.registered("module.tessel")->displayString, "⌃⌥G");
    // The imported settings are in effect and saved as well, so the next start gives the same
    // state.
    EXPECT_EQ(c.cachedSettings(), h.settingsOnDisk());
}

TEST_F(CoordinatorTest, AfterAnImportAModulesOwnShortcutComesBeforeThoseOfItsItems)
{
    struct Case {
        const char* name;
        const char* registrationID;
        const char* shortcut;
        // Puts the item into the storage before the backup is exported, so the same item is there
        // at the start and again after the import.
        std::function<void(PortableStorage&)> seedItem;
    };
    const Case cases[] = {
        {"a workspace profile with the module's shortcut", "module.workspaces", "⌃⌥W",
         [](PortableStorage& storage) {
             WorkspaceProfile profile;
             profile.id = QUuid::createUuid();
             profile.name = QStringLiteral("Desk");
             profile.urls = {QStringLiteral("https://example.org")};
             // The same shortcut as the module's default. One of the two has to be refused, and
             // which one depends on who asks first.
             profile.hotkey = QStringLiteral("⌃⌥W");
             profile.updatedAt = IsoDate::nowUtc();
             ASSERT_FALSE(storage.saveWorkspaces({profile}));
         }},
        {"a grid preset with the module's shortcut", "module.tessel", "⌃⌥G",
         [](PortableStorage& storage) {
             TesselPreset preset = TesselPresets::fromGrid(TesselGridSelection(0, 0, 3, 4, 6, 4), QStringLiteral("Left"));
             preset.hotkey = QStringLiteral("⌃⌥G");
             ASSERT_FALSE(storage.saveTesselPresets({preset}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoordinatorHarness target;
        // Done before make(), so the running program and the backup hold the same item and the
        // import changes nothing but the order of registration.
        c.seedItem(target.seed);
        const QString backup = target.home.path("same.quillmoor-backup.json");
        ASSERT_TRUE(std::holds_alternative<QString>(target.seed.exportBackup(target.seed.loadAppSettings(), backup)));
        target.make();
        target.coordinator->startEnabledModules();
        ASSERT_TRUE(target.registered(c.registrationID)) << "at start";
        ASSERT_TRUE(std::holds_alternative<QuillmoorBackup>(target.coordinator->applyImportedBackup(backup)));
        // An import gives out the shortcuts anew. If the items came first, the module's own key
        // would go to one of them and its main action could not be reached.
        ASSERT_TRUE(target.registered(c.registrationID)) << "after the import";
        // Module and item share the shortcut, so the text alone would not tell them apart. What
        // counts is that it is registered under the module's ID.
        EXPECT_EQ(target.registered(c.registrationID)->displayString, QString::fromUtf8(c.shortcut));
    }
}

TEST_F(CoordinatorTest, ImportingABackupWithAClearedPaletteShortcutRegistersNone)
{
    {
        CoordinatorHarness source;
        source.writeSettings([](AppSettings& s) {
            s.hotkeys["quicklink"] = "";
            s.launchAtLogin = true;
        });
        ASSERT_TRUE(std::holds_alternative<QString>(source.seed.exportBackup(source.seed.loadAppSettings(), h.home.path("c.quillmoor-backup.json"))));
    }
    AppCoordinator& c = h.make();
    c.startEnabledModules();
    // The default key is held before the import, so the import has to release it and not merely
    // refrain from registering one.
    ASSERT_TRUE(h.registered(kPalette));
    // Applies the file directly, without the panel. The result is returned, so nothing has to be
    // waited for; a backup in it means success.
    ASSERT_TRUE(std::holds_alternative<QuillmoorBackup>(c.applyImportedBackup(h.home.path("c.quillmoor-backup.json"))));
    EXPECT_FALSE(h.registered(kPalette));
    EXPECT_TRUE(c.launchAtLogin());
    // The setting arrives with the backup, but the desktop's entry does not. The import has to
    // create it on this machine.
    EXPECT_TRUE(h.autostart->isEnabled());
}

} // namespace

namespace {

TEST_F(CoordinatorTest, ADatabaseThatOpensLateIsTakenOnceAndAnnounced)
{
    AppCoordinator& c = h.make();
    // The coordinator must work without a database, since opening it may take longer than the
    // start.
    ASSERT_EQ(c.clipboardDB(), nullptr);
    auto opened = ClipboardDB::open(std::nullopt, true);
    ASSERT_TRUE(opened);
    std::unique_ptr<ClipboardDB> database = std::move(opened).value();
    QSignalSpy attached(&c, &AppCoordinator::clipboardDBAttached);
    // Taken before the database is moved away, to have an address with which to recognise it
    // afterwards.
    ClipboardDB* raw = database.get();
    c.attachClipboardDatabase(std::move(database));
    EXPECT_EQ(c.clipboardDB(), raw);
    EXPECT_EQ(attached.count(), 1);

    auto other = ClipboardDB::open(std::nullopt, true);
    ASSERT_TRUE(other);
    // The second database is moved in too, but the first stays in place and no signal is sent.
    // Whoever took the pointer at the first announcement can go on using it.
    c.attachClipboardDatabase(std::move(other).value());
    EXPECT_EQ(c.clipboardDB(), raw);
    EXPECT_EQ(attached.count(), 1);
}

} // namespace

namespace {

// Counts in `shown` each warning that the settings could not be saved (the folder's own
// notice may come too).
void countSettingsNotSaved(AppCoordinator& c, int& shown)
{
    QObject::connect(&c.toastManager(), &SoftWarningToastManager::currentMessageChanged, &c, [&c, &shown] {
        const std::optional<QString>& message = c.toastManager().currentMessage();
        shown += message && message->contains(QStringLiteral("app_settings.json could not be saved")) ? 1 : 0;
    });
}

// The data folder cannot be written: a plain file stands where it should be.
void blockTheDataFolder(const QString& base)
{
    // The folder has to go first, as a file cannot take the place of a folder. Every later attempt
    // to create or write something below this path then fails, whoever runs the test.
    QDir(base).removeRecursively();
    QFile blocker(base);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
}

TEST_F(CoordinatorTest, FailedSavesAreShownOncePerBurstAndTheChangeIsKept)
{
    AppCoordinator& c = h.make();
    int shown = 0;
    countSettingsNotSaved(c, shown);
    blockTheDataFolder(h.base);

    c.setModuleEnabled(false, ModuleID::recorder); // the registry's own save
    c.setLanguage(AppLanguage::de);                // the language's own save
    c.updateModuleHotkey(ModuleID::tessel, HotkeyDescriptor::parse(u"⌃⌥T"));
    // Written beside the UI thread, and each outcome handed back to it.
    const auto settled = [&c] {
        c.storage().flushSaves();
        QCoreApplication::processEvents();
    };
    settled();
    // Three changes came from three different writers, so the failures must be gathered in one
    // place and not by each writer.
    EXPECT_EQ(shown, 1) << "one warning for the burst";
    EXPECT_TRUE(c.toastManager().isWarning());
    EXPECT_TRUE(c.toastManager().currentMessage()->contains(QStringLiteral("app_settings.json")));
    // A failed save does not undo the change: the registry, the cached settings and the shortcut
    // keep the new values although nothing reached the disk.
    EXPECT_FALSE(c.moduleRegistry().isEnabled(ModuleID::recorder)) << "kept in memory";
    EXPECT_EQ(c.cachedSettings().language, AppLanguage::de);
    EXPECT_EQ(c.hotkeyDisplay(ModuleID::tessel), QStringLiteral("⌃⌥T"));

    // A save that works ends the burst; the next failure is shown again.
    ASSERT_TRUE(QFile::remove(h.base));
    c.setLaunchAtLogin(false);
    settled();
    c.toastManager().dismiss();
    // Set back after the dismissal, so that only warnings from the second failure are counted.
    shown = 0;
    blockTheDataFolder(h.base);
    c.setModuleEnabled(true, ModuleID::recorder);
    settled();
    EXPECT_GE(shown, 1);
    EXPECT_TRUE(c.toastManager().isWarning());
}

// The writer tries a change it could not save again every few seconds, which is no news;
// a new change that cannot be saved either is told again once the toast has gone.
TEST_F(CoordinatorTest, ANewChangeThatCannotBeSavedIsToldAgainOnceTheToastHasGone)
{
    AppCoordinator& c = h.make();
    int shown = 0;
    countSettingsNotSaved(c, shown);
    blockTheDataFolder(h.base);
    // Each outcome handed back, and no timer run: the toast goes only when dismissed here.
    const auto settled = [&c] {
        c.storage().flushSaves();
        // Delivers only the calls queued for the coordinator. A full turn of the event loop could
        // also run timers, and the toast might then vanish by itself in the middle of the test.
        QCoreApplication::sendPostedEvents(&c, QEvent::MetaCall);
    };
    // Each call passes another gap, so each is a real change and not the repetition of a value
    // already set.
    const auto change = [&c](double gap) { c.writeSettings([gap](AppSettings& s) { s.tesselWindowGap = gap; }); };

    change(4);
    settled();
    ASSERT_EQ(shown, 1);
    EXPECT_TRUE(c.toastManager().currentMessage()->endsWith(
        QStringLiteral("The change is in effect, and Quillmoor keeps trying to save it.")));
    // Fails like the first change, but while its warning is still on screen, so the count must
    // stay at one.
    change(6);
    settled();
    EXPECT_EQ(shown, 1) << "the toast on screen tells of it already";

    c.toastManager().dismiss();
    // No setting has changed since the last flush. What is written here is the change still
    // waiting, so its renewed failure must stay silent even though no toast is showing.
    settled(); // tried again
    EXPECT_EQ(shown, 1) << "a try again tells nothing new";
    change(8);
    settled();
    // Two things are needed for a second warning: a new change and a screen without the old one.
    // The steps above had only one of them each.
    EXPECT_EQ(shown, 2) << "a new change once the toast has gone";
    EXPECT_EQ(c.cachedSettings().tesselWindowGap, 8) << "in effect";
}

} // namespace
