// Saves beside the caller: each of the nine files is what its loads give from the moment it
// is handed over, and what the file holds once flushed; a write the disk refuses keeps its
// content for the loads and is written by the flush once the disk takes it, and the log
// tells of it without a line at every try; an import replaces whatever still waited to be
// written.

#include "SampleData.hpp"

#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "support/FileContents.hpp"
#include "support/LoggedLines.hpp"
#include "support/TempDataHome.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

#include <sys/stat.h>

using namespace qm;

namespace {

struct SavedFile {
    const char* name;
    std::function<void(PortableStorage&, const QuillmoorBackup&)> saveLater;
    std::function<bool(const PortableStorage&, const QuillmoorBackup&)> loadsSample;
};

std::vector<SavedFile> savedFiles()
{
    using S = PortableStorage&;
    using L = const PortableStorage&;
    using B = const QuillmoorBackup&;
    return {
        {"settings", [](S s, B b) { s.saveAppSettingsLater(b.appSettings); },
         [](L s, B b) { return s.loadAppSettings() == b.appSettings; }},
        {"presets", [](S s, B b) { s.saveTesselPresetsLater(b.tesselPresets); },
         [](L s, B b) { return s.loadTesselPresets() == b.tesselPresets; }},
        {"quick links", [](S s, B b) { s.saveQuickLinksLater(b.quickLinks); },
         [](L s, B b) { return s.loadQuickLinks() == b.quickLinks; }},
        {"snippets", [](S s, B b) { s.saveSnippetsLater(b.snippets); },
         [](L s, B b) { return s.loadSnippets() == b.snippets; }},
        {"workspaces", [](S s, B b) { s.saveWorkspacesLater(b.workspaces); },
         [](L s, B b) { return s.loadWorkspaces() == b.workspaces; }},
        {"quick notes", [](S s, B b) { s.saveQuickNotesLater(b.quickNotes); },
         [](L s, B b) { return s.loadQuickNotes() == b.quickNotes; }},
        {"one thing", [](S s, B b) { s.saveOneThingLater(b.oneThing); },
         [](L s, B b) {
             OneThingState expected = b.oneThing;
             expected.schemaVersion = 1;
             return s.loadOneThing() == expected;
         }},
        {"currency rates", [](S s, B b) { s.saveCurrencyCacheLater(b.currencyCache); },
         [](L s, B b) {
             CurrencyCache expected = b.currencyCache;
             expected.schemaVersion = 1;
             return s.loadCurrencyCache() == expected;
         }},
        {"world clocks", [](S s, B b) { s.saveWorldClockZonesLater(b.worldClockZones); },
         [](L s, B b) { return s.loadWorldClockZones() == b.worldClockZones; }},
    };
}

} // namespace

TEST(PortableStorageSaves, EveryFileLoadsAsHandedOverAndHoldsItOnceFlushed)
{
    const QuillmoorBackup sample = test::sampleBackup();
    for (const SavedFile& file : savedFiles()) {
        SCOPED_TRACE(file.name);
        test::TempDataHome home;
        PortableStorage storage(home.path("Quillmoor"));
        file.saveLater(storage, sample);
        EXPECT_TRUE(file.loadsSample(storage, sample)) << "written or not, a load gives it";
        storage.flushSaves();
        EXPECT_TRUE(file.loadsSample(PortableStorage(home.path("Quillmoor")), sample)) << "the file holds it";
    }
}

TEST(PortableStorageSaves, AWriteTheDiskRefusedStaysForTheLoadsAndIsWrittenOnceItCan)
{
    test::TempDataHome home;
    const QString base = home.path("Quillmoor");
    PortableStorage storage(base);
    const QuillmoorBackup sample = test::sampleBackup();
    // Made once: built-in snippets are stamped with the second they are made in.
    const QList<TextSnippet> defaults = TextSnippet::defaultSnippets();
    ASSERT_FALSE(storage.saveSnippets(defaults));
    // The owner's bits are honoured even for root: the folder takes no new file.
    ASSERT_EQ(::chmod(QFile::encodeName(base).constData(), 0500), 0);
    std::vector<std::optional<StorageError>> outcomes;
    storage.saveSnippetsLater(sample.snippets,
                              [&outcomes](const std::optional<StorageError>& error) { outcomes.push_back(error); });
    storage.flushSaves();
    ASSERT_FALSE(outcomes.empty());
    EXPECT_TRUE(outcomes.back().has_value());
    EXPECT_EQ(storage.loadSnippets(), sample.snippets) << "the change stays in effect";
    EXPECT_EQ(PortableStorage(base).loadSnippets(), defaults) << "the file as it was";

    ASSERT_EQ(::chmod(QFile::encodeName(base).constData(), 0700), 0);
    storage.flushSaves();
    EXPECT_FALSE(outcomes.back().has_value()) << "tried again by the flush, not seconds later";
    EXPECT_EQ(PortableStorage(base).loadSnippets(), sample.snippets);
}

// The writer tries a refused file again every few seconds: the log has its first failure
// and each new reason, not every try, and the write that ends them says how many failed.
// The observer hears every try, and knows a try again from a new change.
TEST(PortableStorageSaves, AFailingFileIsLoggedWhenItsReasonChangesAndWhenWrittenNotAtEveryTry)
{
    test::TempDataHome home;
    const QString base = home.path("Quillmoor");
    const QByteArray folder = QFile::encodeName(base);
    PortableStorage storage(base);
    std::mutex heard;
    std::vector<PortableStorage::SaveOutcome> outcomes;
    storage.setSaveObserver([&](const PortableStorage::SaveOutcome& outcome) {
        std::lock_guard lock(heard);
        outcomes.push_back(outcome);
    });
    ASSERT_FALSE(storage.saveSnippets(TextSnippet::defaultSnippets()));
    const test::LoggedLines log;
    const auto failures = [&] { return log.holding(QStringLiteral("text_snippets.json could not be saved")); };

    // The owner's bits are honoured even for root: the folder takes no new file.
    ASSERT_EQ(::chmod(folder.constData(), 0500), 0);
    const QuillmoorBackup sample = test::sampleBackup();
    storage.saveSnippetsLater(sample.snippets);
    storage.flushSaves();
    storage.flushSaves(); // tried again, for the same reason
    EXPECT_EQ(failures(), QStringList{"text_snippets.json could not be saved: Permission denied."});

    // Another reason: a plain file where the folder was.
    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    ASSERT_TRUE(QDir(base).removeRecursively());
    test::writeFile(base, "not a folder");
    ASSERT_TRUE(QFile::setPermissions(base, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    storage.flushSaves();
    ASSERT_EQ(failures().size(), 2);
    EXPECT_EQ(failures().last(), "text_snippets.json could not be saved: Not a directory.");

    ASSERT_TRUE(QFile::remove(base));
    storage.flushSaves();
    EXPECT_EQ(PortableStorage(base).loadSnippets(), sample.snippets);
    std::lock_guard lock(heard);
    const auto failed =
        std::count_if(outcomes.begin(), outcomes.end(), [](const auto& o) { return o.error.has_value(); });
    EXPECT_GE(failed, 3);
    EXPECT_EQ(log.holding(QStringLiteral("text_snippets.json saved after")),
              QStringList{QStringLiteral("text_snippets.json saved after %1 failed tries").arg(failed)});
    EXPECT_EQ(failures().size(), 2) << "nothing more";
    // The save at once and the one beside the caller were new; every later try was of the latter.
    ASSERT_GE(outcomes.size(), 2U);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].filename, PortableStorage::snippetsFilename);
        EXPECT_EQ(outcomes[i].retry, i >= 2) << i;
    }
}

TEST(PortableStorageSaves, AnImportReplacesWhatStillWaitedToBeWritten)
{
    test::TempDataHome home;
    const QString base = home.path("Quillmoor");
    const QString source = home.path("backup.quillmoor-backup.json");
    const QuillmoorBackup backup = test::sampleBackup();
    test::writeFile(source, JsonWriter::pretty(backup.toJson()));
    PortableStorage storage(base);
    for (int i = 0; i < 20; ++i)
        storage.saveSnippetsLater(QList<TextSnippet>(i + 1, TextSnippet::defaultSnippets().first()));
    ASSERT_TRUE(std::holds_alternative<QuillmoorBackup>(storage.importBackup(source)));
    EXPECT_EQ(storage.loadSnippets(), backup.snippets);
    storage.flushSaves();
    EXPECT_EQ(PortableStorage(base).loadSnippets(), backup.snippets) << "no older save landed after the import";
}
