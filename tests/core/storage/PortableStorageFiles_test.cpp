/*
 * Runs portable storage against a throwaway folder and compares what loads give with a known
 * sample or the built-in defaults. One table describes each data file, and a second one turns a
 * file's valid bytes into damaged ones, so most rules are checked by crossing the two. The tests
 * usually save the sample, tamper with a file or its time on disk, load again and then look at the
 * folder itself. Saves report an optional error, so an empty result means success. The last tests
 * cover saves and loads on several threads, and descriptors that are closed in the background.
 */
#include "SampleData.hpp"

#include "core/Storage/BackgroundClose.hpp"
#include "core/Storage/JsonReader.hpp"
#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "core/Storage/TextLimits.hpp"
#include "support/FileReads.hpp"
#include "support/FileStates.hpp"
#include "support/TempDataHome.hpp"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qm;
using Json = nlohmann::json;

namespace {

// How to tell, for one file, that its load gave the stored sample or the built-in default.
struct FileKind {
    // Serves both as the file's name inside the storage folder and as the key by which some
    // fixtures decide whether they apply.
    QString name;
    // True for files that wrap their records in an envelope with an "items" array, false for files
    // that are one record. The fixtures use it to find the record to damage.
    bool isList;
    // In bytes, and inclusive: a file of exactly this size still loads. For example, 64 << 10 is
    // 65,536 bytes and 48 << 20 is 50,331,648.
    qint64 sizeLimit;
    std::function<bool(const PortableStorage&, const QuillmoorBackup&)> loadsSample;
    std::function<bool(const PortableStorage&)> loadsDefault;
};

// The limits and default values are spelled out here instead of being taken from the storage code,
// so a change there shows up as a failure. Most defaults are recognised by their count and one
// telling value; only the currency cache is compared whole.
std::vector<FileKind> fileKinds()
{
    using S = const PortableStorage&;
    using B = const QuillmoorBackup&;
    return {
        {"app_settings.json", false, 1 << 20, [](S s, B b) { return s.loadAppSettings() == b.appSettings; },
         [](S s) {
             const AppSettings a = s.loadAppSettings();
             // The sample settings must differ from at least one of these three values, or a
             // default could pass for the sample.
             return a.language == AppLanguage::system && a.enabledModules.size() == 13 && a.tesselGridRows == 6;
         }},
        {"tessel_presets.json", true, 2 << 20, [](S s, B b) { return s.loadTesselPresets() == b.tesselPresets; },
         [](S s) {
             const auto l = s.loadTesselPresets();
             return l.size() == 4 && l[0].name == "Left Half";
         }},
        {"quick_links.json", true, 8 << 20, [](S s, B b) { return s.loadQuickLinks() == b.quickLinks; },
         [](S s) {
             const auto l = s.loadQuickLinks();
             return l.size() == 3 && l[0].title == "Google Search";
         }},
        {"text_snippets.json", true, 16 << 20, [](S s, B b) { return s.loadSnippets() == b.snippets; },
         [](S s) {
             const auto l = s.loadSnippets();
             return l.size() == 3 && l[0].trigger == ";date";
         }},
        {"workspace_profiles.json", true, 8 << 20, [](S s, B b) { return s.loadWorkspaces() == b.workspaces; },
         [](S s) { return s.loadWorkspaces().isEmpty(); }},
        {"quick_notes.json", true, 48 << 20, [](S s, B b) { return s.loadQuickNotes() == b.quickNotes; },
         [](S s) {
             const auto l = s.loadQuickNotes();
             return l.size() == 7 && l[6].title == "Note 7";
         }},
        {"one_thing.json", false, 64 << 10, [](S s, B b) { return s.loadOneThing() == b.oneThing; },
         [](S s) {
             const auto t = s.loadOneThing();
             // The time is only checked for validity, since the default's time is not pinned to a
             // known value here.
             return t.schemaVersion == 1 && t.text.isEmpty() && !t.isCompleted && t.updatedAt.isValid();
         }},
        {"currency_cache.json", false, 1 << 20, [](S s, B b) { return s.loadCurrencyCache() == b.currencyCache; },
         [](S s) { return s.loadCurrencyCache() == CurrencyCache::offlineFallback(); }},
        {"world_clock_zones.json", true, 2 << 20, [](S s, B b) { return s.loadWorldClockZones() == b.worldClockZones; },
         [](S s) {
             const auto l = s.loadWorldClockZones();
             return l.size() == 5 && l[2].timeZoneIdentifier == "Europe/London";
         }},
    };
}

// One way to damage a file. The maker gets the valid bytes of the file under test and returns the
// bad ones, or nothing when that damage has no meaning for that kind of file, in which case the
// caller skips it.
struct Fixture {
    const char* what;
    std::function<std::optional<QByteArray>(const FileKind&, const QByteArray& valid)> make;
};

// Parses, changes and writes the document again, so the result is still well-formed JSON and a
// load can refuse it only for its content. The input must parse, as the result is dereferenced
// unchecked.
QByteArray edited(const QByteArray& valid, const std::function<void(Json&)>& edit)
{
    Json doc = *json::parse(valid);
    edit(doc);
    return JsonWriter::pretty(doc);
}

std::vector<Fixture> fixtures()
{
    using R = std::optional<QByteArray>;
    return {
        {"zero length", [](const FileKind&, const QByteArray&) -> R { return QByteArray(); }},
        {"truncated", [](const FileKind&, const QByteArray& v) -> R { return v.left(v.size() / 2); }},
        {"wrong type",
         [](const FileKind&, const QByteArray& v) -> R {
             // The number 1 becomes the text "1": a load must refuse it and not convert it.
             return edited(v, [](Json& d) { d["schema_version"] = "1"; });
         }},
        {"fractional-second date",
         [](const FileKind&, const QByteArray& v) -> R {
             // Dates are stored in whole seconds, as in 2025-05-06T07:08:09Z; the added .250 alone
             // makes the file undecodable.
             return edited(v, [](Json& d) { d["updated_at"] = "2026-01-31T08:05:09.250Z"; });
         }},
        {"unknown module",
         [](const FileKind& k, const QByteArray& v) -> R {
             if (k.name != "app_settings.json")
                 return std::nullopt;
             // One unknown name among otherwise good ones costs the whole settings file; it is not
             // dropped from the list.
             return edited(v, [](Json& d) { d["enabled_modules"].push_back("teleport"); });
         }},
        {"unknown language",
         [](const FileKind& k, const QByteArray& v) -> R {
             if (k.name != "app_settings.json")
                 return std::nullopt;
             return edited(v, [](Json& d) { d["language"] = "tlh"; });
         }},
        {"bare array instead of envelope",
         [](const FileKind& k, const QByteArray& v) -> R {
             if (!k.isList)
                 return std::nullopt;
             // Keeps the records intact and drops only what surrounds them, so the refusal is due
             // to the missing envelope.
             return JsonWriter::pretty((*json::parse(v))["items"]);
         }},
        {"envelope without updated_at",
         [](const FileKind& k, const QByteArray& v) -> R {
             if (!k.isList)
                 return std::nullopt;
             return edited(v, [](Json& d) { d.erase("updated_at"); });
         }},
        {"one rejected item",
         [](const FileKind& k, const QByteArray& v) -> R {
             if (!k.isList)
                 return std::nullopt;
             // The envelope's own date stays valid. One bad record refuses the whole list, so a
             // load never gives a shortened list that a later save would make permanent.
             return edited(v, [](Json& d) { d["items"][0]["updated_at"] = "2026-01-31T08:05:09.5Z"; });
         }},
        {"a required key missing",
         [](const FileKind& k, const QByteArray& v) -> R {
             if (k.name == "app_settings.json")
                 return std::nullopt; // every settings key is optional
             return edited(v, [&k](Json& d) {
                 // Must be a reference, so that the erase below changes the document and not a
                 // copy. For a list the sample needs at least one item, or there would be no key
                 // to remove.
                 Json& record = k.isList ? d["items"][0] : d;
                 record.erase(record.begin()); // the first key, whatever the record
             });
         }},
    };
}

// GoogleTest builds a new instance for each test, so no test sees another's files or anything the
// storage object remembers.
class PortableStorageFiles : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the path needs the temporary home,
    // the storage needs the path, and the storage is gone before the home is.
    test::TempDataHome home;
    // Nested on purpose: none of these folders exists at the start, so the first save has to
    // create the parents too.
    QString base = home.path("deep/data/Quillmoor");
    PortableStorage storage{base};
};

} // namespace

TEST_F(PortableStorageFiles, MissingFilesGiveDefaultsAndCreateNothing)
{
    for (const FileKind& kind : fileKinds())
        EXPECT_TRUE(kind.loadsDefault(storage)) << kind.name.toStdString();
    // Checks the topmost missing folder, which also rules out any file or set-aside copy further
    // down.
    EXPECT_FALSE(QFileInfo::exists(home.path("deep")));
}

TEST_F(PortableStorageFiles, EveryFileRoundTripsAndTheFirstSaveCreatesTheFolder)
{
    const QuillmoorBackup sample = test::sampleBackup();
    test::saveAll(storage, sample);
    for (const FileKind& kind : fileKinds())
        EXPECT_TRUE(kind.loadsSample(storage, sample)) << kind.name.toStdString();
    // Hidden entries are listed too, so a temporary file left behind by a save would make the
    // comparison fail even if its name began with a dot.
    const QStringList names = QDir(base).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList expected;
    for (const QString& n : PortableStorage::dataFilenames())
        expected.append(n);
    // The folder listing comes sorted by name while the storage's own list may have another order,
    // so both are brought to the same one.
    expected.sort();
    EXPECT_EQ(names, expected);
}

TEST_F(PortableStorageFiles, ListSavesStampTheEnvelopeAndLeaveItemsAlone)
{
    const QuillmoorBackup sample = test::sampleBackup();
    // Taken before the save, so the envelope's stamp cannot be earlier. Equality is accepted below
    // because both may fall within the same second.
    const QDateTime before = IsoDate::nowUtc();
    ASSERT_FALSE(storage.saveQuickLinks(sample.quickLinks));
    const Json doc = *json::parse(test::readFile(storage.filePath("quick_links.json")));
    // Exactly the version, the stamp and the items; an extra key would raise the count.
    EXPECT_EQ(doc.size(), 3u);
    EXPECT_EQ(doc["schema_version"], 1);
    EXPECT_GE(json::toDate(doc["updated_at"], "updated_at"), before);
    // The item keeps the time it was handed over with, although the envelope around it has just
    // been stamped anew.
    EXPECT_EQ(doc["items"][0]["updated_at"], "2025-05-06T07:08:09Z");
    EXPECT_EQ(doc["items"][0]["target"], "https://example.org/docs");
    // Looks at the raw bytes, because parsing turns the escaped slashes back into plain ones and
    // the check above cannot tell the two forms apart.
    EXPECT_TRUE(test::readFile(storage.filePath("quick_links.json")).contains(R"(https:\/\/example.org\/docs)"));
}

TEST_F(PortableStorageFiles, SingleRecordSavesWriteSchemaOneAndKeepTheirTime)
{
    OneThingState state;
    // A version that must not reach the file: 7 in memory is written as 1.
    state.schemaVersion = 7;
    state.text = "Focus";
    state.updatedAt = test::sampleDate();
    ASSERT_FALSE(storage.saveOneThing(state));
    const Json doc = *json::parse(test::readFile(storage.filePath("one_thing.json")));
    EXPECT_EQ(doc["schema_version"], 1);
    // A single record has no envelope, so this is the record's own time. Unlike a list's stamp, it
    // is not replaced by the time of the save.
    EXPECT_EQ(doc["updated_at"], "2025-05-06T07:08:09Z");
    EXPECT_EQ(storage.loadOneThing().text, "Focus");
}

TEST_F(PortableStorageFiles, EnvelopeVersionIsNotCheckedAndEmptyListsStayEmpty)
{
    // Two things at once: version 99 is accepted, and an empty list counts as the user's content,
    // so the four built-in presets must not come back.
    test::writeFile(storage.filePath("tessel_presets.json"),
                    R"({"schema_version":99,"updated_at":"2026-01-01T00:00:00Z","items":[]})");
    EXPECT_TRUE(storage.loadTesselPresets().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(storage.filePath("tessel_presets.json.corrupt")));
}

TEST_F(PortableStorageFiles, UndecodableFilesAreSetAsideAloneAndDefaultsServe)
{
    const QuillmoorBackup sample = test::sampleBackup();
    test::saveAll(storage, sample);
    const auto kinds = fileKinds();
    for (const FileKind& kind : kinds) {
        const QString path = storage.filePath(kind.name);
        // Kept to derive every fixture from and to restore the file after each one, so damage
        // never adds up from one fixture to the next.
        const QByteArray valid = test::readFile(path);
        for (const Fixture& fixture : fixtures()) {
            const auto bad = fixture.make(kind, valid);
            if (!bad)
                continue;
            SCOPED_TRACE(kind.name.toStdString() + ": " + fixture.what);
            test::writeFile(path, *bad);

            // This load is also what sets the file aside, so it has to come before the checks on
            // the copy.
            EXPECT_TRUE(kind.loadsDefault(storage));
            EXPECT_EQ(test::readFile(path + ".corrupt"), *bad);
            EXPECT_EQ(test::readFile(path), *bad) << "the original stays in place";
            // Damage to one file must leave the others alone: each still gives the sample and none
            // gets a copy of its own.
            for (const FileKind& other : kinds) {
                if (other.name == kind.name)
                    continue;
                EXPECT_TRUE(other.loadsSample(storage, sample)) << other.name.toStdString();
                EXPECT_FALSE(QFileInfo::exists(storage.filePath(other.name + ".corrupt")));
            }
            test::writeFile(path, valid);
            // Without this the next fixture could find an old copy, and the check that other files
            // have none would fail once the outer loop moves on to the next kind.
            QFile::remove(path + ".corrupt");
            ASSERT_TRUE(kind.loadsSample(storage, sample));
        }
    }
}

// An undecodable file left as it was is read, decoded and set aside once, however often it
// is loaded (a start loads some files several times); once it changes it is read again.
TEST_F(PortableStorageFiles, AnUndecodableFileIsReadOnceWhileItStaysAsItWas)
{
    const QuillmoorBackup sample = test::sampleBackup();
    test::saveAll(storage, sample);
    for (const FileKind& kind : fileKinds()) {
        SCOPED_TRACE(kind.name.toStdString());
        const QString path = storage.filePath(kind.name);
        const QByteArray valid = test::readFile(path);
        // An opened object that never ends, which is undecodable for every kind.
        test::writeFile(path, "{");
        // Found damaged at a start, long after it was last written.
        ASSERT_TRUE(test::lastWrittenAnHourAgo(path));
        // Counting starts once the damaged file is in place. Each call of taken() gives the reads
        // since the previous call, which is why 1 is expected again after the file is restored.
        test::FileReads reads(path);
        EXPECT_TRUE(kind.loadsDefault(storage));
        EXPECT_TRUE(kind.loadsDefault(storage));
        EXPECT_EQ(reads.taken(), 1);
        EXPECT_EQ(test::readFile(path + ".corrupt"), "{");

        test::writeFile(path, valid);
        EXPECT_TRUE(kind.loadsSample(storage, sample)) << "a change is read";
        EXPECT_EQ(reads.taken(), 1);
    }
}

// The lists a view loads at every opening are not read again while their file stays as the
// caller last read it (a read at the limit takes longer than an opening may); a changed
// file, a caller that has read nothing yet, or a file written within the last second (a
// rewrite in the same tick of the clock could keep its stamp) is read.
TEST_F(PortableStorageFiles, AListUnchangedSinceTheCallerReadItIsNotReadAgain)
{
    const QuillmoorBackup sample = test::sampleBackup();
    test::saveAll(storage, sample);
    using Seen = std::optional<FileStamp>;
    // Gives three loads with different list types one shape, so the same sequence of steps can run
    // on each.
    struct Case {
        QString name;
        // Whether the load read the file and gave the sample; nothing when it did not read.
        std::function<std::optional<bool>(Seen&)> loadIfChanged;
        std::function<bool()> loadsDefault;
    };
    const std::vector<Case> cases = {
        {PortableStorage::snippetsFilename,
         [&](Seen& seen) -> std::optional<bool> {
             // The stamp belongs to the caller and is updated by the load. Empty, it forces a
             // read; matching the file, it makes the load return nothing, which means "keep what
             // you have" and not "empty list".
             const auto list = storage.loadSnippetsIfChanged(seen);
             return list ? std::optional(*list == sample.snippets) : std::nullopt;
         },
         [&] {
             // A fresh stamp, so the load cannot answer that nothing has changed.
             Seen none;
             const auto list = storage.loadSnippetsIfChanged(none);
             return list && list->size() == TextSnippet::defaultSnippets().size();
         }},
        {PortableStorage::tesselPresetsFilename,
         [&](Seen& seen) -> std::optional<bool> {
             const auto list = storage.loadTesselPresetsIfChanged(seen);
             return list ? std::optional(*list == sample.tesselPresets) : std::nullopt;
         },
         [&] {
             return bool(test::givesBuiltIns(&TesselPreset::defaultPresets, [&] {
                 Seen none;
                 // A load that returned nothing becomes an empty list here, which does not match
                 // the built-in presets.
                 return storage.loadTesselPresetsIfChanged(none).value_or(QList<TesselPreset>{});
             }));
         }},
        {PortableStorage::workspacesFilename,
         [&](Seen& seen) -> std::optional<bool> {
             const auto list = storage.loadWorkspacesIfChanged(seen);
             return list ? std::optional(*list == sample.workspaces) : std::nullopt;
         },
         [&] {
             Seen none;
             const auto list = storage.loadWorkspacesIfChanged(none);
             return list && list->isEmpty();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = storage.filePath(c.name);
        const QByteArray text = test::readFile(path);
        // Moves the file out of the last second; otherwise the second load below would rightly
        // read again.
        ASSERT_TRUE(test::lastWrittenAnHourAgo(path));
        test::FileReads reads(path);
        Seen seen;
        EXPECT_EQ(c.loadIfChanged(seen), std::optional(true));
        EXPECT_EQ(c.loadIfChanged(seen), std::nullopt) << "unchanged";
        EXPECT_EQ(c.loadIfChanged(seen), std::nullopt);
        EXPECT_EQ(reads.taken(), 1);
        // What was read is tracked per stamp and not inside the storage, so one caller's read must
        // not hide the list from another.
        Seen another;
        EXPECT_EQ(c.loadIfChanged(another), std::optional(true)) << "a caller that has read nothing yet";
        EXPECT_EQ(reads.taken(), 1);

        // Written again in place, as another program might: read again, and, written within
        // the last second, at every load until it has settled.
        test::writeFile(path, text);
        // The bytes are the same as before, yet the file is read: a change is judged by the stamp
        // and not by the content.
        EXPECT_EQ(c.loadIfChanged(seen), std::optional(true));
        EXPECT_EQ(c.loadIfChanged(seen), std::optional(true));
        EXPECT_EQ(reads.taken(), 2);
        ASSERT_TRUE(test::lastWrittenAnHourAgo(path));
        // Setting the time back altered the stamp once more, so there is one further read; only
        // the load after it finds a settled, unchanged file.
        EXPECT_EQ(c.loadIfChanged(seen), std::optional(true));
        EXPECT_EQ(c.loadIfChanged(seen), std::nullopt);

        // Gone, it gives the default as the plain load does.
        ASSERT_TRUE(QFile::remove(path));
        EXPECT_TRUE(c.loadsDefault());
        // A missing file counts as a change for a caller that had read it. False means that a list
        // came back and it was not the sample, whereas nothing would have meant "unchanged".
        EXPECT_EQ(c.loadIfChanged(seen), std::optional(false)) << "the default, not the sample";
    }
}

// A file above its limit is never read: it is moved aside whole and the default serves. One
// at the limit loads (here a saved file padded with spaces).
TEST_F(PortableStorageFiles, FilesAboveTheirSizeLimitAreSetAsideUnread)
{
    const QuillmoorBackup sample = test::sampleBackup();
    test::saveAll(storage, sample);
    for (const FileKind& kind : fileKinds()) {
        SCOPED_TRACE(kind.name.toStdString());
        // Ties the table to the limit the storage really applies, as the sizes built below depend
        // on it.
        EXPECT_EQ(PortableStorage::fileSizeLimit(kind.name), kind.sizeLimit);
        const QString path = storage.filePath(kind.name);
        const QByteArray valid = test::readFile(path);
        // JSON allows trailing spaces, so padding changes the size and not the meaning. A
        // one_thing.json of 400 bytes, for example, would get 65,136 spaces to reach 65,536.
        const QByteArray atLimit = valid + QByteArray(kind.sizeLimit - valid.size(), ' ');
        test::writeFile(path, atLimit);
        EXPECT_TRUE(kind.loadsSample(storage, sample));

        // One byte past the limit. The content would still decode, so only its size can be the
        // reason for refusing it.
        const QByteArray over = atLimit + ' ';
        test::writeFile(path, over);
        EXPECT_TRUE(kind.loadsDefault(storage));
        // Here the original is moved, unlike an undecodable file, which is copied and stays in
        // place.
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_EQ(test::readFile(path + ".corrupt"), over);
        test::writeFile(path, valid);
    }
}

// Nothing is saved that a load would refuse: the save fails and the file keeps its content.
TEST_F(PortableStorageFiles, SavesRefuseWhatALoadWouldRefuse)
{
    const QuillmoorBackup sample = test::sampleBackup();
    test::saveAll(storage, sample);
    // Taken once before all the cases and compared once after them, so a change made by any
    // refused save is noticed.
    const auto before = test::snapshot(base);
    // Plain letters take one byte each in UTF-8, so the character counts in the cases are not
    // blurred by longer encodings.
    const auto longText = [](qsizetype length) { return QString(length, u'x'); };

    struct Case {
        const char* what;
        std::function<std::optional<StorageError>()> save;
        // Part of the expected message. Most cases name just the key and its limit; the first and
        // last give the whole sentence, with the file's name.
        const char* says;
    };
    const Case cases[] = {
        {"a One Thing of 1,001 characters",
         [&] {
             OneThingState state = sample.oneThing;
             state.text = longText(TextLimits::oneThing + 1);
             return storage.saveOneThing(state);
         },
         "one_thing.json could not be saved: the text for key \"text\" is longer than 1000 characters."},
        {"a quick link title of 1,001 characters",
         [&] {
             auto links = sample.quickLinks;
             links[0].title = longText(TextLimits::name + 1);
             return storage.saveQuickLinks(links);
         },
         "\"title\" is longer than 1000"},
        {"a quick link target of 8,193 characters",
         [&] {
             auto links = sample.quickLinks;
             links[0].target = longText(TextLimits::target + 1);
             return storage.saveQuickLinks(links);
         },
         "\"target\" is longer than 8192"},
        {"a snippet trigger of 65 characters",
         [&] {
             auto snippets = sample.snippets;
             snippets[0].trigger = longText(TextLimits::trigger + 1);
             return storage.saveSnippets(snippets);
         },
         "\"trigger\" is longer than 64"},
        {"a preset hot key of 65 characters",
         [&] {
             auto presets = sample.tesselPresets;
             presets[0].hotkey = longText(TextLimits::shortcut + 1);
             return storage.saveTesselPresets(presets);
         },
         "\"hotkey\" is longer than 64"},
        {"a settings hot key of 65 characters",
         [&] {
             AppSettings settings = sample.appSettings;
             // The message names the outer key "hotkeys", not the entry "clipboard" whose value is
             // too long.
             settings.hotkeys[QStringLiteral("clipboard")] = longText(TextLimits::shortcut + 1);
             return storage.saveAppSettings(settings);
         },
         "\"hotkeys\" is longer than 64"},
        {"a workspace address of 8,193 characters",
         [&] {
             auto workspaces = sample.workspaces;
             workspaces[0].urls.append(longText(TextLimits::target + 1));
             return storage.saveWorkspaces(workspaces);
         },
         "\"urls\" is longer than 8192"},
        {"notes beyond 48 MB in all",
         [&] {
             QList<QuickNotePage> pages;
             // Each page holds a text of exactly the permitted length, so no single text is at
             // fault; only the sum of all 49 passes the limit of the file.
             for (int i = 0; i < 49; ++i) {
                 QuickNotePage page = sample.quickNotes[0];
                 page.content = longText(TextLimits::longText);
                 pages.append(page);
             }
             return storage.saveQuickNotes(pages);
         },
         "quick_notes.json could not be saved: it would be larger than 48 MB."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto failure = c.save();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, StorageError::Kind::tooLarge);
        EXPECT_TRUE(failure->description.contains(QString::fromUtf8(c.says))) << failure->description.toStdString();
    }
    EXPECT_EQ(test::snapshot(base), before);
}

TEST_F(PortableStorageFiles, AFailedSaveKeepsTheOldList)
{
    const QuillmoorBackup sample = test::sampleBackup();
    CurrencyCache broken = sample.currencyCache;
    // JSON has no form for NaN, so this fails while the text is being made, before the file could
    // be replaced. That is why the error kind is encoding.
    broken.rates["XXX"] = std::numeric_limits<double>::quiet_NaN();
    ASSERT_FALSE(storage.saveCurrencyCache(sample.currencyCache));
    const auto failure = storage.saveCurrencyCache(broken);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, StorageError::Kind::encoding);
    EXPECT_EQ(storage.loadCurrencyCache(), sample.currencyCache);
}

TEST_F(PortableStorageFiles, ConcurrentSavesAndLoadsNeverSeeAPartialFile)
{
    const QuillmoorBackup sample = test::sampleBackup();
    QList<QuickLinkItem> longer = sample.quickLinks;
    // Makes the two lists differ by 200 entries, so a load is judged by its count alone: any count
    // other than these two is a bad load.
    for (int i = 0; i < 200; ++i)
        longer.append(sample.quickLinks.first());
    // The file must exist before the threads start, or an early load could give the built-in links
    // and be counted as bad.
    ASSERT_FALSE(storage.saveQuickLinks(sample.quickLinks));

    std::atomic<int> badLoads = 0;
    std::vector<std::thread> threads;
    // Threads 0 and 2 save, alternating between the short and the long list, while 1 and 3 load,
    // 40 times each.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                if (t % 2 == 0) {
                    (void)storage.saveQuickLinks(i % 2 ? longer : sample.quickLinks);
                } else {
                    const auto size = storage.loadQuickLinks().size();
                    if (size != sample.quickLinks.size() && size != longer.size())
                        ++badLoads;
                }
            }
        });
    }
    // The threads use the locals by reference, so they must end before the counter is judged and
    // the test returns.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(badLoads, 0);
    // A load that met half a file would have set it aside, so this catches even one whose count
    // happened to fit.
    EXPECT_FALSE(QFileInfo::exists(storage.filePath("quick_links.json.corrupt")));
}

// The file a save replaces is let go beside the caller, and let go for good.
TEST_F(PortableStorageFiles, ASaveLetsTheReplacedFileGo)
{
    const QuillmoorBackup sample = test::sampleBackup();
    // The first save creates the file; the second and third each replace one, leaving an old file
    // to be closed.
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(storage.saveQuickLinks(sample.quickLinks));
    // The closing happens on another thread, so looking at the open descriptors any earlier could
    // still find one.
    BackgroundClose::waitForDone();
    QStringList held;
    // Each entry here is a link to something this process holds open. A replaced file keeps its
    // name in the link's target, with a note that it is deleted. Such links lead nowhere, and Qt
    // lists broken links only when asked for System entries.
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        if (fd.symLinkTarget().contains(QStringLiteral("quick_links.json")))
            held << fd.symLinkTarget();
    EXPECT_TRUE(held.isEmpty()) << held.join(u' ').toStdString();
    EXPECT_EQ(storage.loadQuickLinks(), sample.quickLinks);
}

TEST(BackgroundClose, EveryDescriptorHandedOverIsClosedAlsoAfterAPause)
{
    // The second round hands over descriptors after the first has been fully drained, so the
    // closing must start up again after being idle.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<FileDescriptor> readEnds;
        for (int i = 0; i < 3; ++i) {
            int ends[2];
            ASSERT_EQ(::pipe(ends), 0);
            readEnds.emplace_back(ends[0]);
            // Ownership passes on here; the reading end stays with the test so it can observe the
            // close.
            BackgroundClose::close(FileDescriptor(ends[1]));
        }
        BackgroundClose::waitForDone();
        for (const FileDescriptor& end : readEnds) {
            char byte = 0;
            // Reading an empty pipe gives 0 only when no writing end is open. While one is, the
            // read waits, so a descriptor that was never closed shows as a hanging test.
            EXPECT_EQ(::read(end.get(), &byte, 1), 0) << "the writing end is closed";
        }
    }
}
