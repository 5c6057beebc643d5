/*
 * Checks how the store loads and saves the settings record, using real files in a temporary data
 * home. The tests put good bytes, damaged bytes or a folder at the settings path, act through
 * PortableStorage, then compare the returned record with what is on disk. A load always answers
 * with a record, and damage it finds reaches the test through the problem observer. A save returns
 * its failure instead, so ASSERT_FALSE around a save demands success. Defaults are recognised by
 * their 13 enabled modules.
 */
#include "SampleData.hpp"
#include "core/Storage/IsoDate.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "support/TempDataHome.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace qm;

using test::readFile;
using test::writeFile;

namespace {

class PortableStorageSettings : public ::testing::Test {
protected:
    // The order of these members matters: base is built from home and storage from base. They are
    // destroyed in reverse, so the store goes before the temporary home it writes into.
    test::TempDataHome home;
    QString base = home.path("data/Quillmoor");
    PortableStorage storage{base};
    // Spelled out instead of taken from PortableStorage::appSettingsFilename, so a change of the
    // name on disk fails these tests.
    QString settingsPath = base + "/app_settings.json";
};

} // namespace

TEST_F(PortableStorageSettings, NoFolderGivesDefaultsAndCreatesNothing)
{
    // Neither building the store nor loading may touch the disk: both the store's folder and its
    // parent "data" must still be missing afterwards.
    const AppSettings s = storage.loadAppSettings();
    EXPECT_EQ(s.enabledModules.size(), 13u);
    EXPECT_FALSE(QFileInfo::exists(base));
    EXPECT_FALSE(QFileInfo::exists(home.path("data")));
}

TEST_F(PortableStorageSettings, FirstSaveCreatesFolderAndWritesSchemaOneInHouseForm)
{
    AppSettings s;
    // Any value but 1 will do: the save must write 1 whatever the record says.
    s.schemaVersion = 7;
    s.updatedAt = *IsoDate::parse(u"2026-02-03T04:05:06Z");
    s.tesselDragMode = "a/b";
    ASSERT_FALSE(storage.saveAppSettings(s));
    const QByteArray text = readFile(settingsPath);
    // Pins the layout byte for byte: two spaces of indent, a space on each side of the colon, and
    // this key first.
    EXPECT_TRUE(text.startsWith("{\n  \"alt_tab_include_minimized\" : true,\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"schema_version\" : 1,"));
    EXPECT_TRUE(text.contains("\"updated_at\" : \"2026-02-03T04:05:06Z\""));
    // The raw string holds a real backslash: the slash in a/b is written as \/ and has to come
    // back as a plain slash in the load below.
    EXPECT_TRUE(text.contains(R"("tessel_drag_mode" : "a\/b")"));

    const AppSettings back = storage.loadAppSettings();
    EXPECT_EQ(back.schemaVersion, 1);
    EXPECT_EQ(back.updatedAt, s.updatedAt);
    // Apart from the schema version, the whole record must survive the round trip, so 7 becomes 1
    // here before the comparison.
    AppSettings expected = s;
    expected.schemaVersion = 1;
    EXPECT_EQ(back, expected);
    EXPECT_EQ(s.schemaVersion, 7); // the caller's record is not touched
}

TEST_F(PortableStorageSettings, UnknownKeysDisappearAtTheNextSave)
{
    // A file may leave out settings without being damaged. An empty module list that is written
    // out stays empty; it is not filled with the 13 defaults.
    writeFile(settingsPath, R"({"language":"fr","someday":[1,2],"enabled_modules":[]})");
    const AppSettings s = storage.loadAppSettings();
    EXPECT_EQ(s.language, AppLanguage::fr);
    EXPECT_TRUE(s.enabledModules.empty());
    ASSERT_FALSE(storage.saveAppSettings(s));
    const QByteArray text = readFile(settingsPath);
    EXPECT_FALSE(text.contains("someday"));
    EXPECT_TRUE(text.contains("\"enabled_modules\" : [],"));
}

// Each file found damaged in a run is copied aside whole, beside the copies before it
// (never over one), and said each time; the file stays in place until a save. A document
// that holds none of the settings (another program's, a list) is damage too, not a record
// of defaults to write over at the next change.
TEST_F(PortableStorageSettings, EachDamagedFileIsSetAsideVerbatimBesideTheOnesBefore)
{
    // In order: no bytes, a cut-off object, a number for launch_at_login, a fraction of a second,
    // an unknown module, a row count of 2^64 (one more than 64 unsigned bits hold), a list, bytes
    // that are not UTF-8, and three objects without a single setting. Neighbouring cases differ,
    // as the same bytes loaded twice would make no second copy.
    const QByteArray cases[] = {
        "",
        "{\"language\":\"en\",",
        "{\"launch_at_login\":1}",
        "{\"updated_at\":\"2026-01-31T08:05:09.5Z\"}",
        "{\"enabled_modules\":[\"tessel\",\"teleport\"]}",
        "{\"tessel_grid_rows\":18446744073709551616}",
        "[1,2,3]",
        "\xff\xfe{}",
        "{\"items\":[1,2],\"schema_version\":1}",
        "{\"schema_version\":1,\"updated_at\":\"2026-01-31T08:05:09Z\"}",
        "{}",
    };
    const QString neighbour = base + "/quick_links.json";
    writeFile(neighbour, "not touched");
    QStringList told;
    storage.setProblemObserver([&told](const StorageProblem& problem) { told << problem.setAsideAs; });
    QStringList copies;
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        writeFile(settingsPath, bytes);
        const AppSettings s = storage.loadAppSettings();
        EXPECT_EQ(s.enabledModules.size(), 13u);
        // One bad value costs the whole record: the cut-off case names "en", yet the language must
        // be the default, not what could be read before the break.
        EXPECT_EQ(s.language, AppLanguage::system);
        // The first copy has no number and later ones count from 1. The size is read before this
        // copy is added, so the third case, with two copies made, expects
        // app_settings.json.2.corrupt.
        const QString copy = copies.isEmpty() ? QStringLiteral("app_settings.json.corrupt")
                                              : QStringLiteral("app_settings.json.%1.corrupt").arg(copies.size());
        copies << copy;
        EXPECT_EQ(readFile(base + "/" + copy), bytes);
        // Both lists grow over the whole loop, so this also fails when a load reports twice or
        // when an earlier name is reported again.
        EXPECT_EQ(told, copies) << "each said, naming its copy";
        EXPECT_EQ(readFile(settingsPath), bytes);
        EXPECT_EQ(readFile(neighbour), "not touched");
    }
    EXPECT_EQ(readFile(settingsPath + ".corrupt"), cases[0]) << "the first copy is kept";
}

TEST_F(PortableStorageSettings, ADamagedFileIsCopiedOnceUntilItChangesAndNotAfterASave)
{
    QStringList told;
    storage.setProblemObserver([&told](const StorageProblem& problem) { told << problem.setAsideAs; });
    writeFile(settingsPath, "{broken");
    storage.loadAppSettings();
    // The second load finds the same bytes, so it must add neither a copy nor a notice; the list
    // checked at the end has room for one entry per content.
    storage.loadAppSettings();
    writeFile(settingsPath, "{broken again");
    storage.loadAppSettings();
    EXPECT_EQ(readFile(settingsPath + ".corrupt"), "{broken");
    EXPECT_EQ(readFile(base + "/app_settings.json.1.corrupt"), "{broken again");

    // The last load has already set "{broken again" aside, so this save may replace it without a
    // third copy.
    ASSERT_FALSE(storage.saveAppSettings(AppSettings()));
    storage.loadAppSettings();
    EXPECT_FALSE(QFileInfo::exists(base + "/app_settings.json.2.corrupt")) << "the good file made no copy";
    EXPECT_EQ(told, (QStringList{"app_settings.json.corrupt", "app_settings.json.1.corrupt"}));
}

// With a folder in the settings file's place mid-run, a change fails to save and says why
// (that a folder stands there, and that it is tried again); nothing says the defaults are in
// use, for the record in effect is the user's, and it is written once the folder goes.
TEST_F(PortableStorageSettings, AFolderInTheFilesPlaceFailsTheSaveWithoutSayingTheDefaultsAreInUse)
{
    QList<StorageProblem> problems;
    storage.setProblemObserver([&problems](const StorageProblem& problem) { problems << problem; });
    AppSettings settings;
    settings.language = AppLanguage::ko;
    ASSERT_FALSE(storage.saveAppSettings(settings));
    ASSERT_EQ(storage.loadAppSettings(), settings);
    // The store has saved and loaded the user's record by now, so the folder that takes the file's
    // place meets a store with a record in effect, unlike a folder found at the first load.
    ASSERT_TRUE(QFile::remove(settingsPath));
    ASSERT_TRUE(QDir().mkpath(settingsPath));

    settings.tesselGridRows = 9;
    const auto failure = storage.saveAppSettings(settings);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->filename, PortableStorage::appSettingsFilename);
    EXPECT_EQ(failure->cause, StorageError::Cause::notAFile);
    EXPECT_TRUE(failure->mayBeSavedLater());
    EXPECT_TRUE(problems.isEmpty()) << "nothing said of defaults";

    ASSERT_TRUE(QDir(settingsPath).removeRecursively());
    ASSERT_FALSE(storage.saveAppSettings(settings));
    // A new store has only the disk to go by, so this proves that the record was really written.
    EXPECT_EQ(PortableStorage(base).loadAppSettings(), settings);
}

TEST_F(PortableStorageSettings, UnreadableFileGivesDefaultsWithoutCopy)
{
    QDir().mkpath(settingsPath); // a folder where the file should be
    // A folder has no bytes to keep, so the load falls back to defaults without setting anything
    // aside.
    EXPECT_EQ(storage.loadAppSettings().enabledModules.size(), 13u);
    EXPECT_FALSE(QFileInfo::exists(settingsPath + ".corrupt"));
    const auto failure = storage.saveAppSettings(AppSettings());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, StorageError::Kind::write);
}

TEST_F(PortableStorageSettings, FailedSavesLeaveTheOldFile)
{
    AppSettings s;
    // Not the default language, so the load at the end can tell the old file from a fall back to
    // defaults.
    s.language = AppLanguage::ko;
    ASSERT_FALSE(storage.saveAppSettings(s));
    const QByteArray before = readFile(settingsPath);

    // JSON has no number for infinity, so the save fails while encoding, before the file on disk
    // is replaced.
    s.tesselWindowGap = std::numeric_limits<double>::infinity();
    const auto failure = storage.saveAppSettings(s);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, StorageError::Kind::encoding);
    EXPECT_EQ(readFile(settingsPath), before);
    EXPECT_EQ(storage.loadAppSettings().language, AppLanguage::ko);
    // Hidden files count too: the settings file must be the only one, so a leftover temporary or a
    // copy set aside would make two.
    EXPECT_TRUE(QDir(base).entryList(QDir::Files | QDir::Hidden).size() == 1) << "no temporary left behind";
}

TEST_F(PortableStorageSettings, PlainFileInPlaceOfTheFolder)
{
    // With a file at the folder's own path nothing can exist below it. Loading gives defaults, and
    // saving must fail without removing the file to make room.
    writeFile(base, "a file, not a folder");
    EXPECT_EQ(storage.loadAppSettings().enabledModules.size(), 13u);
    const auto failure = storage.saveAppSettings(AppSettings());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, StorageError::Kind::write);
    EXPECT_FALSE(failure->description.isEmpty());
    EXPECT_EQ(readFile(base), "a file, not a folder");
}

// A save over a settings file another program wrote since the store last read or wrote it
// reads that file first: one that does not decode is set aside and said, never overwritten
// unread; one that decodes (a hand edit) and a deleted one are simply replaced.
TEST_F(PortableStorageSettings, ASaveSetsAsideADamagedFileItDidNotWrite)
{
    // Each row changes the file between two saves of one store. No value in setAside means that no
    // copy may appear, while an empty array means a copy with no bytes in it, so the two must not
    // be confused.
    const struct {
        const char* name;
        std::function<void(const QString& path)> meanwhile;
        std::optional<QByteArray> setAside;
    } cases[] = {
        {"as the store wrote it", [](const QString&) {}, std::nullopt},
        {"edited by hand", [](const QString& path) { writeFile(path, R"({"language" : "fr"})"); }, std::nullopt},
        {"deleted", [](const QString& path) { QFile::remove(path); }, std::nullopt},
        {"damaged", [](const QString& path) { writeFile(path, "{ damaged"); }, QByteArray("{ damaged")},
        {"emptied", [](const QString& path) { writeFile(path, ""); }, QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps copies apart, so every damaged case can expect the first,
        // unnumbered name.
        PortableStorage store(home.path(c.name));
        const QString path = store.filePath(PortableStorage::appSettingsFilename);
        QList<StorageProblem> problems;
        store.setProblemObserver([&problems](const StorageProblem& problem) { problems << problem; });
        AppSettings settings;
        settings.language = AppLanguage::ko;
        ASSERT_FALSE(store.saveAppSettings(settings));
        c.meanwhile(path);

        settings.tesselGridRows = 9;
        store.saveAppSettingsLater(settings);
        // The save asked for above need not have happened yet; the flush has to come before the
        // file is read.
        store.flushSaves();
        // Read through a second store without an observer, so the list of problems holds only what
        // the saving store said.
        EXPECT_EQ(PortableStorage(store.baseURL()).loadAppSettings(), settings);
        if (c.setAside) {
            EXPECT_EQ(readFile(path + ".corrupt"), *c.setAside);
            EXPECT_EQ(problems, QList{StorageProblem::setAside("app_settings.json", "app_settings.json.corrupt")});
        } else {
            EXPECT_FALSE(QFileInfo::exists(path + ".corrupt"));
            EXPECT_TRUE(problems.isEmpty());
        }
    }
}
