/*
 * Covers the store's backup round trip: its data is exported as one JSON document, and importing
 * that document rewrites the data files. The fixture gives each test its own folder and store.
 * Tests write documents beside that folder, import them, then either reload the store or compare
 * the folder with a snapshot taken earlier. A recurring rule is that a refused or failed import
 * leaves the folder as it was. The last two tests drive AtomicFileSet directly, because replacing
 * several files as one is easier to check with a rename step the test controls.
 */
#include "SampleData.hpp"

#include "core/Storage/AtomicFileSet.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/TextLimits.hpp"
#include "support/DecodeFromText.hpp"
#include "support/TempDataHome.hpp"

#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace qm;
using Json = nlohmann::json;

namespace {

// The members are initialised in the order they are declared, and each uses the one before it:
// base needs home, and storage needs base. Reordering them would build a path or a store from an
// unconstructed object.
class BackupTest : public ::testing::Test {
protected:
    test::TempDataHome home;
    QString base = home.path("Quillmoor");
    PortableStorage storage{base};

    void saveSample() { test::saveAll(storage, test::sampleBackup()); }

    // A backup document that differs from the stored sample in every file.
    Json importable() const
    {
        // One edit for each of the nine data files, plus platform, which belongs to the document
        // alone. No time stamp is changed, so the stamps that the import test looks for are the
        // sample's own.
        QuillmoorBackup b = test::sampleBackup();
        b.platform = "macos";
        b.appSettings.language = AppLanguage::ja;
        b.tesselPresets[0].name = "Imported";
        b.quickLinks[0].title = "Imported";
        b.snippets[0].title = "Imported";
        b.workspaces[0].name = "Imported";
        b.quickNotes[0].title = "Imported";
        b.oneThing.text = "Imported";
        b.currencyCache.baseCurrency = "JPY";
        b.worldClockZones[0].cityName = "Imported";
        return b.toJson();
    }

    QString writeDocument(const QString& name, const Json& doc)
    {
        // The document goes into home, outside base, so writing it does not disturb snapshots or
        // file counts taken of base.
        const QString path = home.path(name);
        test::writeFile(path, JsonWriter::pretty(doc));
        return path;
    }

    StorageError importFails(const QString& path)
    {
        // Uses EXPECT because gtest's ASSERT macros return without a value and so need a void
        // function. An import that unexpectedly succeeds is recorded as a failure and yields an
        // empty error, and the caller's checks still run.
        auto result = storage.importBackup(path);
        EXPECT_TRUE(std::holds_alternative<StorageError>(result));
        if (auto* error = std::get_if<StorageError>(&result))
            return *error;
        return {};
    }
};

// Switches the time zone of the whole process for the length of a scope. Nothing else in the
// process should depend on local time while one is alive.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        // The value is copied before TZ is set, since the pointer getenv returns may stop being
        // valid once the environment changes.
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        qputenv("TZ", zone);
        // The C library keeps its own parsed copy of the zone; tzset makes it read TZ again.
        tzset();
    }
    ~ScopedTimeZone()
    {
        // An unset TZ and an empty one mean different things to the C library, so a variable that
        // was not there is removed again rather than set to an empty string.
        if (old_)
            qputenv("TZ", *old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    std::optional<QByteArray> old_;
};

} // namespace

TEST(PortableStorageError, Texts)
{
    EXPECT_EQ(PortableStorageError::unreadableBackupFile().description(),
              "The selected backup file could not be read.");
    EXPECT_EQ(PortableStorageError::unsupportedSchemaVersion(2).description(),
              "Unsupported Quillmoor backup schema version: 2.");
    EXPECT_EQ(PortableStorageError::unsupportedSchemaVersion(-12).description(),
              "Unsupported Quillmoor backup schema version: -12.");
    // Equality takes in the version number, which lets the import tests compare a whole error
    // value instead of its text.
    EXPECT_EQ(PortableStorageError::unsupportedSchemaVersion(3), PortableStorageError::unsupportedSchemaVersion(3));
    EXPECT_NE(PortableStorageError::unsupportedSchemaVersion(3), PortableStorageError::unsupportedSchemaVersion(4));
}

TEST(BackupNaming, DefaultNameUsesLocalTimeAndAsciiDigits)
{
    // Tokyo is nine hours ahead of UTC all year. 20:05:09Z on 31 January becomes 05:05:09 on 1
    // February, so the day and month roll over; 14:59:59Z on 31 December becomes 23:59:59, the
    // last second before the local year changes.
    const ScopedTimeZone tokyo("Asia/Tokyo");
    const QLocale previous;
    // This locale writes numbers in Arabic-Indic digits, so a name formatted through the default
    // locale would fail the comparison.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    EXPECT_EQ(PortableStorage::defaultBackupFilename(*IsoDate::parse(u"2026-01-31T20:05:09Z")),
              "Quillmoor-2026-02-01-050509.quillmoor-backup.json");
    EXPECT_EQ(PortableStorage::defaultBackupFilename(*IsoDate::parse(u"2026-12-31T14:59:59Z")),
              "Quillmoor-2026-12-31-235959.quillmoor-backup.json");
    // The default locale is shared by the whole process. The checks above are EXPECTs, which carry
    // on after a mismatch, so a wrong name does not keep this line from running.
    QLocale::setDefault(previous);
}

TEST(BackupNaming, ExtensionRule)
{
    // A name with any suffix is kept as chosen, even .txt or one in capitals; only a name without
    // a suffix gets the full extension. The /x.d/ case shows that a dot in a folder name does not
    // count as a suffix.
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"/x/Backup.quillmoor-backup.json", "/x/Backup.quillmoor-backup.json"},
        {"/x/Backup.json", "/x/Backup.json"},
        {"/x/Backup.txt", "/x/Backup.txt"},
        {"/x/Backup", "/x/Backup.quillmoor-backup.json"},
        {"/x.d/Backup", "/x.d/Backup.quillmoor-backup.json"},
        {"/x/Backup.QUILLMOOR-BACKUP.JSON", "/x/Backup.QUILLMOOR-BACKUP.JSON"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortableStorage::backupDestination(c.chosen), c.written) << c.chosen;
}

TEST_F(BackupTest, ExportFromAnEmptyFolderCarriesTheDefaults)
{
    const auto result = storage.exportBackup(storage.loadAppSettings());
    ASSERT_TRUE(std::holds_alternative<QString>(result));
    const QString path = std::get<QString>(result);
    EXPECT_EQ(QFileInfo(path).path(), base + "/Backups");
    // The export uses the current time, so only the shape of the name can be checked here; the
    // exact name is checked below, once exported_at has been decoded.
    EXPECT_TRUE(QRegularExpression(R"(^Quillmoor-\d{4}-\d{2}-\d{2}-\d{6}\.quillmoor-backup\.json$)")
                    .match(QFileInfo(path).fileName())
                    .hasMatch())
        << path.toStdString();

    const Json doc = *json::parse(test::readFile(path));
    // Nine data sections plus schema_version, platform and exported_at. A new top-level key means
    // raising this count.
    EXPECT_EQ(doc.size(), 12u);
    EXPECT_EQ(doc["schema_version"], 1);
    EXPECT_EQ(doc["platform"], "linux");
    const QuillmoorBackup b = test::decode<QuillmoorBackup>(doc);
    // The name and exported_at have to come from one reading of the clock; two readings could fall
    // on either side of a second and disagree.
    EXPECT_EQ(QFileInfo(path).fileName(), PortableStorage::defaultBackupFilename(b.exportedAt));
    // Files that do not exist are exported as the built-in defaults, not as empty lists.
    // Workspaces are the one list whose default is empty.
    EXPECT_EQ(b.appSettings.enabledModules.size(), 13u);
    EXPECT_EQ(b.tesselPresets.size(), 4);
    EXPECT_EQ(b.quickLinks.size(), 3);
    EXPECT_EQ(b.snippets.size(), 3);
    EXPECT_TRUE(b.workspaces.isEmpty());
    EXPECT_EQ(b.quickNotes.size(), 7);
    EXPECT_TRUE(b.oneThing.text.isEmpty());
    EXPECT_FALSE(b.oneThing.isCompleted);
    EXPECT_EQ(b.currencyCache, CurrencyCache::offlineFallback());
    EXPECT_EQ(b.worldClockZones.size(), 5);
    // The export gathers; it writes no data file.
    EXPECT_FALSE(QFileInfo::exists(storage.filePath("app_settings.json")));
}

TEST_F(BackupTest, ExportToAChosenDestination)
{
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"out/Backup.quillmoor-backup.json", "out/Backup.quillmoor-backup.json"},
        {"out/Backup.json", "out/Backup.json"},
        {"out/new/folder/Backup", "out/new/folder/Backup.quillmoor-backup.json"},
    };
    // The test creates none of these folders, so the export has to make them, including the nested
    // ones in the last case.
    for (const auto& c : cases) {
        const auto result = storage.exportBackup(storage.loadAppSettings(), home.path(c.chosen));
        ASSERT_TRUE(std::holds_alternative<QString>(result)) << c.chosen;
        EXPECT_EQ(std::get<QString>(result), home.path(c.written));
        EXPECT_TRUE(json::parse(test::readFile(home.path(c.written)))) << c.written;
    }
}

TEST_F(BackupTest, ExportSetsAsideAnUndecodableFileAndCarriesTheDefault)
{
    test::writeFile(storage.filePath("quick_links.json"), "{\"items\": [");
    const auto result = storage.exportBackup(storage.loadAppSettings(), home.path("b.json"));
    ASSERT_TRUE(std::holds_alternative<QString>(result));
    // Gathering the data loads quick_links.json, and that load moves the unreadable content aside
    // under .corrupt, byte for byte, before the defaults take its place.
    EXPECT_EQ(test::readFile(storage.filePath("quick_links.json.corrupt")), "{\"items\": [");
    const QuillmoorBackup b = test::decode<QuillmoorBackup>(*json::parse(test::readFile(home.path("b.json"))));
    ASSERT_EQ(b.quickLinks.size(), 3);
    EXPECT_EQ(b.quickLinks[0].title, "Google Search");
}

// The settings are the caller's record in effect: their file, damaged meanwhile, is not read.
TEST_F(BackupTest, ExportCarriesTheSettingsItIsGivenNotTheirFile)
{
    const QByteArray damaged = "{ \"schema_version\": 1, ";
    test::writeFile(storage.filePath("app_settings.json"), damaged);
    AppSettings inEffect;
    inEffect.tesselGridRows = 9;
    const auto result = storage.exportBackup(inEffect, home.path("b.json"));
    ASSERT_TRUE(std::holds_alternative<QString>(result));
    const QuillmoorBackup b = test::decode<QuillmoorBackup>(*json::parse(test::readFile(home.path("b.json"))));
    EXPECT_EQ(b.appSettings, inEffect);
    // Had the export loaded this file, it would have been set aside as quick_links.json is in the
    // test above. Unchanged bytes and no .corrupt copy show that it was left alone.
    EXPECT_EQ(test::readFile(storage.filePath("app_settings.json")), damaged);
    EXPECT_FALSE(QFileInfo::exists(storage.filePath("app_settings.json.corrupt")));
}

TEST_F(BackupTest, ExportThenImportRestoresEverything)
{
    saveSample();
    const auto exported = storage.exportBackup(storage.loadAppSettings());
    ASSERT_TRUE(std::holds_alternative<QString>(exported));

    // The second store starts in a folder of its own with no files, so whatever matches the first
    // store afterwards must have come through the backup.
    PortableStorage elsewhere(home.path("Other/Quillmoor"));
    const auto imported = elsewhere.importBackup(std::get<QString>(exported));
    ASSERT_TRUE(std::holds_alternative<QuillmoorBackup>(imported));
    QuillmoorBackup expected = test::sampleBackup();
    const QuillmoorBackup& got = std::get<QuillmoorBackup>(imported);
    EXPECT_EQ(got.appSettings, expected.appSettings);
    EXPECT_EQ(elsewhere.loadAppSettings(), storage.loadAppSettings());
    EXPECT_EQ(elsewhere.loadTesselPresets(), storage.loadTesselPresets());
    EXPECT_EQ(elsewhere.loadQuickLinks(), storage.loadQuickLinks());
    EXPECT_EQ(elsewhere.loadSnippets(), storage.loadSnippets());
    EXPECT_EQ(elsewhere.loadWorkspaces(), storage.loadWorkspaces());
    EXPECT_EQ(elsewhere.loadQuickNotes(), storage.loadQuickNotes());
    EXPECT_EQ(elsewhere.loadOneThing(), storage.loadOneThing());
    EXPECT_EQ(elsewhere.loadCurrencyCache(), storage.loadCurrencyCache());
    EXPECT_EQ(elsewhere.loadWorldClockZones(), storage.loadWorldClockZones());
}

TEST_F(BackupTest, ImportWritesEveryFileWithItsOwnStamps)
{
    saveSample();
    Json doc = importable();
    // These values separate what is returned from what is stored. The returned record keeps
    // version 7 as decoded, while the file is written with version 1 and the 40 rows are cut to
    // 24.
    doc["app_settings"]["schema_version"] = 7;
    doc["app_settings"]["tessel_grid_rows"] = 40;
    doc["one_thing"]["schema_version"] = 3;
    const QDateTime before = IsoDate::nowUtc();
    const auto result = storage.importBackup(writeDocument("in.json", doc));
    ASSERT_TRUE(std::holds_alternative<QuillmoorBackup>(result));
    const QuillmoorBackup& b = std::get<QuillmoorBackup>(result);
    EXPECT_EQ(b.appSettings.schemaVersion, 7); // returned as decoded
    EXPECT_EQ(b.platform, "macos");

    const Json settings = *json::parse(test::readFile(storage.filePath("app_settings.json")));
    EXPECT_EQ(settings["schema_version"], 1);
    // The settings and the one thing keep the time stamp they carry in the backup. The list files
    // checked below get a new stamp on their envelope, while the items inside keep theirs.
    EXPECT_EQ(settings["updated_at"], "2025-05-06T07:08:09Z");
    EXPECT_EQ(settings["tessel_grid_rows"], 24);
    EXPECT_EQ(settings["language"], "ja");
    const Json oneThing = *json::parse(test::readFile(storage.filePath("one_thing.json")));
    EXPECT_EQ(oneThing["schema_version"], 1);
    EXPECT_EQ(oneThing["updated_at"], "2025-05-06T07:08:09Z");
    for (const char* list : {"tessel_presets.json", "quick_links.json", "text_snippets.json", "workspace_profiles.json",
                             "quick_notes.json", "world_clock_zones.json"}) {
        const Json envelope = *json::parse(test::readFile(storage.filePath(list)));
        EXPECT_GE(json::toDate(envelope["updated_at"], "updated_at"), before) << list;
        EXPECT_EQ(envelope["items"][0]["updated_at"], "2025-05-06T07:08:09Z") << list;
    }
    EXPECT_EQ(storage.loadQuickNotes()[0].title, "Imported");
    EXPECT_EQ(storage.loadCurrencyCache().baseCurrency, "JPY");
    // No temporaries or kept copies left behind.
    EXPECT_EQ(QDir(base).entryList(QDir::Files | QDir::Hidden).size(), 9);
}

TEST_F(BackupTest, ImportAcceptsAnyPlatform)
{
    // Any string will do, even an empty one, but platform must still be a string: the number 5 is
    // refused in the next test.
    for (const char* platform : {"macos", "linux", "windows", ""}) {
        Json doc = importable();
        doc["platform"] = platform;
        EXPECT_TRUE(std::holds_alternative<QuillmoorBackup>(storage.importBackup(writeDocument("p.json", doc))))
            << platform;
    }
}

TEST_F(BackupTest, RejectedDocumentsChangeNothing)
{
    saveSample();
    // Compared once at the very end, so a single snapshot covers each of the refused imports in
    // between.
    const auto before = test::snapshot(base);

    EXPECT_EQ(importFails(home.path("missing.json")).description, "The selected backup file could not be read.");
    EXPECT_EQ(importFails(home.path("missing.json")).backup, PortableStorageError::unreadableBackupFile());

    // Valid apart from its version, so nothing else can be the cause of the refusal.
    Json v2 = importable();
    v2["schema_version"] = 2;
    const StorageError unsupported = importFails(writeDocument("v2.json", v2));
    EXPECT_EQ(unsupported.backup, PortableStorageError::unsupportedSchemaVersion(2));
    EXPECT_EQ(unsupported.description, "Unsupported Quillmoor backup schema version: 2.");
    // A later version is named even when its shape differs.
    EXPECT_EQ(importFails(writeDocument("v5.json", Json{{"schema_version", 5}})).backup,
              PortableStorageError::unsupportedSchemaVersion(5));

    // Each entry damages one thing. Versions 1.5 and "1" count as undecodable, not unsupported,
    // because neither is an integer that could be named in the message.
    const std::function<void(Json&)> breakages[] = {
        [](Json& d) { d.erase("world_clock_zones"); },
        [](Json& d) { d["world_clock_zones"] = nullptr; },
        [](Json& d) { d["app_settings"]["language"] = "klingon"; },
        [](Json& d) {
            // A known module beside an unknown one: the unknown name fails the document instead of
            // being dropped. nlohmann reads the two strings as an array, not as a key with its
            // value.
            d["app_settings"]["enabled_modules"] = {"tessel", "bogus"};
        },
        [](Json& d) { d["exported_at"] = "2026-01-01T00:00:00.5Z"; },
        [](Json& d) { d["schema_version"] = 1.5; },
        [](Json& d) { d["schema_version"] = "1"; },
        [](Json& d) { d["quick_notes"][0]["dot_index"] = "two"; },
        [](Json& d) { d["currency_cache"]["rates"]["USD"] = "1.08"; },
        [](Json& d) { d["platform"] = 5; },
        [](Json& d) { d = Json::array(); },
    };
    for (const auto& breakage : breakages) {
        // Built afresh each round; otherwise an earlier breakage would still be present and hide
        // whether the current one is caught.
        Json doc = importable();
        breakage(doc);
        const StorageError error = importFails(writeDocument("bad.json", doc));
        EXPECT_EQ(error.kind, StorageError::Kind::decoding) << doc.dump().substr(0, 200);
    }
    test::writeFile(home.path("truncated.json"), JsonWriter::pretty(importable()).left(300));
    EXPECT_EQ(importFails(home.path("truncated.json")).kind, StorageError::Kind::decoding);

    EXPECT_EQ(test::snapshot(base), before);
}

// A backup file above 96 MB is refused before it is read; one within it whose records break
// a text limit, or whose files would exceed their size limits, is refused whole.
TEST_F(BackupTest, OversizedBackupsChangeNothing)
{
    saveSample();
    const auto before = test::snapshot(base);
    const QByteArray document = JsonWriter::pretty(importable());
    const QString unchanged = " Your existing data was left unchanged.";

    // JSON allows spaces after the document, so the padded file would still parse. It comes to
    // exactly one byte over the limit, which leaves size as the only reason to refuse it.
    test::writeFile(home.path("huge.json"),
                    document + QByteArray(PortableStorage::backupSizeLimit + 1 - document.size(), ' '));
    const StorageError huge = importFails(home.path("huge.json"));
    EXPECT_EQ(huge.kind, StorageError::Kind::tooLarge);
    EXPECT_EQ(huge.description,
              "The backup could not be imported (the file is larger than 96 MB, the most a backup may "
              "hold)."
                  + unchanged);

    Json longOneThing = importable();
    // One character over the limit of 1000 that the message names.
    longOneThing["one_thing"]["text"] = std::string(TextLimits::oneThing + 1, 'x');
    const StorageError decoding = importFails(writeDocument("long.json", longOneThing));
    EXPECT_EQ(decoding.kind, StorageError::Kind::decoding);
    EXPECT_TRUE(decoding.description.contains("at most 1000 characters for key \"text\""))
        << decoding.description.toStdString();

    Json manyNotes = importable();
    // Each added page is at its own text limit and so allowed. Together the 49 take
    // quick_notes.json past 48 MB while the document stays within 96 MB, so it is the limit per
    // file that refuses them.
    for (int i = 0; i < 49; ++i) {
        // A copy, not a reference: push_back may move the array's elements, and the first note
        // should keep its own content.
        Json page = manyNotes["quick_notes"][0];
        page["content"] = std::string(TextLimits::longText, 'x');
        manyNotes["quick_notes"].push_back(page);
    }
    const StorageError notes = importFails(writeDocument("notes.json", manyNotes));
    EXPECT_EQ(notes.kind, StorageError::Kind::tooLarge);
    EXPECT_EQ(notes.description,
              "The backup could not be imported (quick_notes.json: it would be larger than 48 MB)." + unchanged);
    // Must come before the import below, which succeeds and replaces the files.
    EXPECT_EQ(test::snapshot(base), before);

    // Exactly at the limit is still a backup.
    test::writeFile(home.path("full.json"),
                    document + QByteArray(PortableStorage::backupSizeLimit - document.size(), ' '));
    EXPECT_TRUE(std::holds_alternative<QuillmoorBackup>(storage.importBackup(home.path("full.json"))));
}

TEST_F(BackupTest, AFileThatCannotBeReplacedLeavesAllOldFilesInPlace)
{
    saveSample();
    // Something that cannot be replaced by a file sits where quick_notes.json belongs.
    QFile::remove(storage.filePath("quick_notes.json"));
    // Creates quick_notes.json as a folder with another folder inside. A rename cannot put a file
    // over a folder, and one that is not empty cannot simply be removed either.
    QDir().mkpath(storage.filePath("quick_notes.json/keep"));
    // Taken with the obstacle already in place, since that is the state the failed import must
    // return to.
    const auto before = test::snapshot(base);

    const StorageError error = importFails(writeDocument("in.json", importable()));
    EXPECT_EQ(error.kind, StorageError::Kind::write);
    EXPECT_TRUE(error.description.contains("quick_notes.json")) << error.description.toStdString();
    EXPECT_TRUE(error.description.contains("left unchanged")) << error.description.toStdString();
    EXPECT_EQ(test::snapshot(base), before);
}

TEST(AtomicFileSet, ARenameFailingPartWayPutsEveryFileBack)
{
    test::TempDataHome home;
    const QString dir = home.path("set");
    QDir().mkpath(dir);
    const QStringList names = {"a.json", "b.json", "c.json", "d.json"};
    test::writeFile(dir + "/a.json", "old a");
    test::writeFile(dir + "/b.json", "old b");
    test::writeFile(dir + "/d.json", "old d"); // c.json does not exist yet
    const auto before = test::snapshot(dir);

    int calls = 0;
    AtomicFileSet files(dir + "/.journal", [&calls](const char* from, const char* to) {
        // Files are renamed in the order they were added, so a, b and c go through and d fails.
        // Testing for exactly 4 lets later calls succeed, which putting the old files back depends
        // on.
        if (++calls == 4) {
            // Fails the way rename itself does, with -1 and a code in errno.
            errno = EIO;
            return -1;
        }
        return std::rename(from, to);
    });
    for (const QString& n : names)
        files.add(dir + "/" + n, "new " + n.toUtf8());
    const auto failure = files.commit();
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->reason.startsWith("d.json: ")) << failure->reason.toStdString();
    EXPECT_TRUE(failure->unrestored.isEmpty());
    // Restoring means more than bringing back old contents: c.json had no earlier version, so it
    // has to be gone again.
    EXPECT_EQ(test::snapshot(dir), before);
}

TEST(AtomicFileSet, CommitReplacesEveryFile)
{
    test::TempDataHome home;
    const QString dir = home.path("set");
    QDir().mkpath(dir);
    test::writeFile(dir + "/a.json", "old a");
    AtomicFileSet files(dir + "/.journal");
    files.add(dir + "/a.json", "new a");
    files.add(dir + "/b.json", "new b");
    // commit returns a failure only when something went wrong, so an empty result means success.
    ASSERT_FALSE(files.commit());
    EXPECT_EQ(test::readFile(dir + "/a.json"), "new a");
    EXPECT_EQ(test::readFile(dir + "/b.json"), "new b");
    // Only a.json and b.json may remain; counting hidden files also shows that the journal and the
    // temporaries are gone.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
