/*
 * Checks how the language manager starts from the stored settings and what a language change
 * writes back, including with a missing, undecodable or unwritable file. Each test works in its
 * own temporary data folder: the store is opened over it, a settings record is built on the store,
 * and the manager gets a pointer to that record. A test that needs a file writes it before
 * building the record. The system list is fixed to English, so a result of ja or de can only come
 * from the file or from a call.
 */
#include "I18nTestPrinters.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/SettingsInEffect.hpp"
#include "support/FileContents.hpp"
#include "support/TempDataHome.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qm;

namespace {

using test::readFile;
using test::writeFile;

LocalizationManager::PreferredLanguagesProvider english()
{
    return [] { return QStringList{"en-US"}; };
}

// The test framework builds a new fixture for each test, so a file written by one is not seen by
// the next.
class LocalizationPersistence : public ::testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs without a data
    // folder.
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    // A record whose every field differs from the default, written long ago.
    AppSettings storedRecord() const
    {
        AppSettings settings;
        // A date years in the past cannot equal the one a new save stamps, which lets a test see
        // that the date was rewritten.
        settings.updatedAt = *IsoDate::parse(u"2020-01-02T03:04:05Z");
        settings.enabledModules = {ModuleID::clipboard, ModuleID::tessel};
        settings.language = AppLanguage::ja;
        settings.hotkeys = {{"clipboard", "⌃⌥V"}};
        settings.tesselGridRows = 4;
        settings.launchAtLogin = true;
        settings.clipboardExcludedApps = {"org.example.Vault"};
        settings.recorderDefaultFormat = "mp4";
        return settings;
    }

    // Members are initialised in the order they are declared: `home` gives `base`, and `base`
    // gives the store and the file path. Reordering them would use a member before it exists.
    test::TempDataHome home;
    QString base = home.path("data/Quillmoor");
    PortableStorage storage{base};
    QString settingsPath = base + "/app_settings.json";
};

} // namespace

TEST_F(LocalizationPersistence, StartsFromTheStoredChoice)
{
    // The save returns something that tests true on failure, so false means the file was written.
    ASSERT_FALSE(storage.saveAppSettings(storedRecord()));
    SettingsInEffect settings(storage);
    LocalizationManager manager(std::nullopt, &settings, english());
    EXPECT_EQ(manager.currentLanguage(), AppLanguage::ja);
    EXPECT_EQ(manager.resolvedLanguage(), AppLanguage::ja);

    // A language passed to the constructor wins over the stored ja.
    LocalizationManager given(AppLanguage::ko, &settings, english());
    EXPECT_EQ(given.currentLanguage(), AppLanguage::ko);
}

TEST_F(LocalizationPersistence, MissingOrUndecodableFileMeansSystem)
{
    SettingsInEffect none(storage);
    LocalizationManager missing(std::nullopt, &none, english());
    EXPECT_EQ(missing.currentLanguage(), AppLanguage::system);
    EXPECT_EQ(missing.resolvedLanguage(), AppLanguage::en);

    // The name is valid JSON but no known language, so the outcome is the same as for a missing
    // file.
    writeFile(settingsPath, R"({"language" : "klingon"})");
    // A second record is built because `none` was made before the file existed.
    SettingsInEffect damaged(storage);
    LocalizationManager undecodable(std::nullopt, &damaged, english());
    EXPECT_EQ(undecodable.currentLanguage(), AppLanguage::system);
}

TEST_F(LocalizationPersistence, PersistedChoiceRewritesOnlyLanguageAndDate)
{
    const AppSettings before = storedRecord();
    ASSERT_FALSE(storage.saveAppSettings(before));
    SettingsInEffect settings(storage);
    LocalizationManager manager(std::nullopt, &settings, english());

    // Taken before the change, so the saved date must be this moment or later; the two may be
    // equal when the clock has not ticked.
    const QDateTime started = IsoDate::nowUtc();
    manager.setLanguage(AppLanguage::de, true);
    EXPECT_EQ(manager.currentLanguage(), AppLanguage::de);
    EXPECT_EQ(manager.resolvedLanguage(), AppLanguage::de);

    // Without this wait the read below could still find the old file.
    storage.flushSaves(); // written beside the caller
    const QByteArray text = readFile(settingsPath);
    // The raw bytes are checked as well, since loading the file back would not reveal a changed
    // key name or spacing.
    EXPECT_TRUE(text.contains("\"language\" : \"de\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"schema_version\" : 1")) << text.toStdString();

    AppSettings after = storage.loadAppSettings();
    EXPECT_EQ(after.language, AppLanguage::de);
    EXPECT_GE(after.updatedAt, started);
    EXPECT_NE(after.updatedAt, before.updatedAt);
    // With the two expected changes put back, comparing the whole records shows that the other
    // fields survived the rewrite.
    after.language = before.language;
    after.updatedAt = before.updatedAt;
    EXPECT_EQ(after, before);
}

TEST_F(LocalizationPersistence, PersistedSystemChoiceIsStoredAsSuch)
{
    ASSERT_FALSE(storage.saveAppSettings(storedRecord()));
    SettingsInEffect settings(storage);
    LocalizationManager manager(std::nullopt, &settings, english());
    // The choice is stored as `system`, not as the English it resolves to; otherwise a later start
    // would no longer follow the system's list.
    manager.setLanguage(AppLanguage::system, true);
    EXPECT_EQ(storage.loadAppSettings().language, AppLanguage::system);
    EXPECT_EQ(manager.resolvedLanguage(), AppLanguage::en);
}

TEST_F(LocalizationPersistence, WithoutPersistTheFileIsUntouched)
{
    ASSERT_FALSE(storage.saveAppSettings(storedRecord()));
    const QByteArray before = readFile(settingsPath);
    SettingsInEffect settings(storage);
    LocalizationManager manager(std::nullopt, &settings, english());
    manager.setLanguage(AppLanguage::fr, false);
    EXPECT_EQ(manager.resolvedLanguage(), AppLanguage::fr);
    // Bytes are compared, so even a rewrite that changed nothing but the date would show.
    EXPECT_EQ(readFile(settingsPath), before);
}

TEST_F(LocalizationPersistence, WithoutASettingsRecordNothingIsWritten)
{
    LocalizationManager manager(std::nullopt, nullptr, english());
    // Persisting is asked for, but there is no record to write through: the language changes in
    // memory and the data folder is not even created.
    manager.setLanguage(AppLanguage::fr, true);
    EXPECT_EQ(manager.currentLanguage(), AppLanguage::fr);
    EXPECT_FALSE(QFileInfo::exists(base));
}

TEST_F(LocalizationPersistence, FailedSaveKeepsTheNewLanguageForThisRun)
{
    // A plain file where the data folder belongs: the store cannot create the folder.
    const QString blocked = home.path("blocked");
    writeFile(blocked, "not a folder");
    // The parent of this folder is a plain file, so creating the folder must fail.
    PortableStorage broken(blocked + "/Quillmoor");
    SettingsInEffect settings(broken);
    LocalizationManager manager(std::nullopt, &settings, english());
    // The failed save does not roll the choice back.
    manager.setLanguage(AppLanguage::it, true);
    EXPECT_EQ(manager.currentLanguage(), AppLanguage::it);
    EXPECT_EQ(manager.resolvedLanguage(), AppLanguage::it);
    // The file in the way must keep its content; the store may not clear it to make room.
    EXPECT_EQ(readFile(blocked), "not a folder");
}
