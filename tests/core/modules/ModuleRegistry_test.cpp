/*
 * Checks how the set of enabled modules moves between memory, signal and settings file. Each test
 * builds the same chain over a temporary folder: the storage reads and writes the file, a
 * SettingsInEffect holds the current record, and the registry answers from its own set. A test
 * that wants a given starting file writes it before building the last two, because they start from
 * what the storage gives them. Signals are counted with a spy and saves are recognised by a newer
 * stamp in the file, so notifying and saving can be checked apart.
 */
#include "core/Modules/ModuleCatalog.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/SettingsInEffect.hpp"
#include "support/FileContents.hpp"
#include "support/TempDataHome.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// Lies far before the test run, so a later updatedAt in the file proves that the record was saved
// again.
const QDateTime kOld = *IsoDate::parse(u"2020-01-01T00:00:00Z");

// Members are initialised in the order they are declared: base asks home for its path, and storage
// and settingsPath use base. Moving one of them up would use a member that is not built yet.
class ModuleRegistryTest : public ::testing::Test {
protected:
    test::TempDataHome home;
    QString base = home.path("Quillmoor");
    PortableStorage storage{base};
    QString settingsPath = base + "/app_settings.json";

    void writeSettings(const std::set<ModuleID>& enabled)
    {
        AppSettings s;
        s.updatedAt = kOld;
        s.enabledModules = enabled;
        // The language and the row count have nothing to do with modules; a later test looks for
        // de and 10 again to see that a save carried them over.
        s.language = AppLanguage::de;
        s.tesselGridRows = 10;
        ASSERT_FALSE(storage.saveAppSettings(s));
    }
    // Goes through the storage on every call, so the result shows what was saved and not what the
    // registry holds in memory.
    AppSettings onDisk() const { return storage.loadAppSettings(); }
};

std::set<ModuleID> allBut(ModuleID id)
{
    std::set<ModuleID> all = AppSettings::allModules();
    all.erase(id);
    return all;
}

} // namespace

TEST_F(ModuleRegistryTest, WithoutSettingsEveryModuleIsEnabledAndNothingIsWritten)
{
    SettingsInEffect settings(storage);
    ModuleRegistry registry(settings);
    EXPECT_EQ(registry.enabledModules().size(), 13u);
    for (ModuleID id : allModuleIDs) {
        EXPECT_TRUE(registry.isAvailable(id));
        EXPECT_TRUE(registry.isEnabled(id));
    }
    // Reading without a file must not create the data folder either.
    EXPECT_FALSE(QFileInfo::exists(base));
    EXPECT_EQ(registry.descriptors(), ModuleCatalog::allDescriptors());
    EXPECT_EQ(registry.descriptors(ModuleCategory::screenAndCapture).size(), 2u);
    EXPECT_EQ(registry.descriptor(ModuleID::alttab).defaultShortcutDisplay, "⌥Tab");
}

TEST_F(ModuleRegistryTest, EmptyEnabledSetStaysEmpty)
{
    // An empty set in the file is a choice of its own, unlike a missing file, which yields all 13
    // modules.
    writeSettings({});
    SettingsInEffect settings(storage);
    ModuleRegistry registry(settings);
    EXPECT_TRUE(registry.enabledModules().empty());
    EXPECT_FALSE(registry.isEnabled(ModuleID::tessel));
}

// The other fields come from the record in effect, whatever became of the file meanwhile.
TEST_F(ModuleRegistryTest, SetEnabledNotifiesSavesAndKeepsOtherFields)
{
    const struct {
        const char* file;
        std::function<void(const QString& path)> meanwhile;
    } cases[] = {
        {"as it was", [](const QString&) {}},
        {"deleted", [](const QString& path) { QFile::remove(path); }},
        {"damaged", [](const QString& path) { test::writeFile(path, "{ damaged"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeSettings(AppSettings::allModules());
        SettingsInEffect settings(storage);
        ModuleRegistry registry(settings);
        QSignalSpy spy(&registry, &ModuleRegistry::enabledModulesChanged);
        // Has to run after the registry is built and before setEnabled. In the last two cases de
        // and 10 then survive only in memory, and a save that read the file again would lose them.
        c.meanwhile(settingsPath);

        const QDateTime before = IsoDate::nowUtc();
        registry.setEnabled(false, ModuleID::clipboard);
        EXPECT_EQ(spy.count(), 1);
        EXPECT_FALSE(registry.isEnabled(ModuleID::clipboard));
        // The file is compared next, so a save that is still waiting has to be finished first.
        storage.flushSaves();
        for (const AppSettings& saved : {settings.current(), onDisk()}) {
            EXPECT_EQ(saved.enabledModules, allBut(ModuleID::clipboard));
            // Equality is allowed because the save may carry the very same time as the one taken
            // before it.
            EXPECT_GE(saved.updatedAt, before);
            EXPECT_EQ(saved.language, AppLanguage::de);
            EXPECT_EQ(saved.tesselGridRows, 10);
        }
    }
}

TEST_F(ModuleRegistryTest, SetEnabledWithoutChangeStillNotifiesAndRewrites)
{
    writeSettings(AppSettings::allModules());
    SettingsInEffect settings(storage);
    ModuleRegistry registry(settings);
    QSignalSpy spy(&registry, &ModuleRegistry::enabledModulesChanged);
    // tessel is on already, yet setEnabled signals and saves; setEnabledModules with an equal set
    // does neither.
    registry.setEnabled(true, ModuleID::tessel);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_GT(onDisk().updatedAt, kOld);
}

TEST_F(ModuleRegistryTest, ToggleTwiceRestoresAndWritesEachTime)
{
    writeSettings(AppSettings::allModules());
    SettingsInEffect settings(storage);
    ModuleRegistry registry(settings);
    QSignalSpy spy(&registry, &ModuleRegistry::enabledModulesChanged);
    registry.toggle(ModuleID::recorder);
    EXPECT_FALSE(registry.isEnabled(ModuleID::recorder));
    EXPECT_EQ(onDisk().enabledModules, allBut(ModuleID::recorder));

    writeSettings(allBut(ModuleID::recorder)); // stamp it old again to see the second write
    // The registry still works from its own set, where recorder is off, so this call puts it back
    // and 12 modules become 13.
    registry.toggle(ModuleID::recorder);
    EXPECT_TRUE(registry.isEnabled(ModuleID::recorder));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(onDisk().enabledModules, AppSettings::allModules());
    EXPECT_GT(onDisk().updatedAt, kOld);
}

TEST_F(ModuleRegistryTest, DirectAssignmentNotifiesOnChangeOnlyAndSavesNothing)
{
    writeSettings({ModuleID::tessel});
    SettingsInEffect settings(storage);
    ModuleRegistry registry(settings);
    QSignalSpy spy(&registry, &ModuleRegistry::enabledModulesChanged);

    registry.setEnabledModules({ModuleID::tessel});
    EXPECT_EQ(spy.count(), 0);
    registry.setEnabledModules({ModuleID::tessel, ModuleID::clipboard});
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(registry.isEnabled(ModuleID::clipboard));
    EXPECT_EQ(onDisk().enabledModules, std::set<ModuleID>{ModuleID::tessel});
    EXPECT_EQ(onDisk().updatedAt, kOld);

    // The direct assignment did not reach the settings record, so reload drops clipboard again;
    // going from two modules to one gives the second signal.
    registry.reload();
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(registry.enabledModules(), std::set<ModuleID>{ModuleID::tessel});
}

TEST_F(ModuleRegistryTest, ReloadNotifiesOnlyWhenTheSetDiffers)
{
    writeSettings({ModuleID::tessel});
    SettingsInEffect settings(storage);
    ModuleRegistry registry(settings);
    QSignalSpy spy(&registry, &ModuleRegistry::enabledModulesChanged);
    registry.reload();
    EXPECT_EQ(spy.count(), 0);
    // As a backup import puts its record in effect.
    writeSettings({ModuleID::snippets, ModuleID::alttab});
    // The new record must be in effect before reload, which compares it with the registry's set.
    settings.adopt(onDisk());
    registry.reload();
    EXPECT_EQ(spy.count(), 1);
    // The outer parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_EQ(registry.enabledModules(), (std::set<ModuleID>{ModuleID::snippets, ModuleID::alttab}));
}

TEST_F(ModuleRegistryTest, EnableAllAlwaysWritesButNotifiesOnChangeOnly)
{
    writeSettings(AppSettings::allModules());
    SettingsInEffect settings(storage);
    ModuleRegistry registry(settings);
    QSignalSpy spy(&registry, &ModuleRegistry::enabledModulesChanged);
    registry.enableAll();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_GT(onDisk().updatedAt, kOld);

    // Emptying the set gives the first signal, and enableAll, going from none to 13, gives the
    // second.
    registry.setEnabledModules({});
    registry.enableAll();
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(onDisk().enabledModules.size(), 13u);
}

TEST_F(ModuleRegistryTest, FailedSaveKeepsTheChangeInMemory)
{
    // With a file at this path the storage cannot have its folder there, so the save inside
    // setEnabled fails.
    QFile blocker(base);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a plain file where the folder belongs
    blocker.close();
    SettingsInEffect settings(storage);
    ModuleRegistry registry(settings);
    registry.setEnabled(false, ModuleID::keepawake);
    EXPECT_FALSE(registry.isEnabled(ModuleID::keepawake));
    EXPECT_TRUE(registry.isEnabled(ModuleID::tessel));
    EXPECT_TRUE(QFileInfo(base).isFile());
}
