#include "SampleData.hpp"

#include "core/Storage/PortableStorage.hpp"
#include "support/FullestFiles.hpp"
#include "support/TempDataHome.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

using namespace qm;
using namespace qm::test;

// Whatever the editors let a user type is saved, and read back: the seven note pages and
// the One Thing fit their files at their fields' limits, even at six bytes a character;
// the lists, whose length no limit sets, hold what their file takes and refuse the next
// item before it is made; and a backup of every file at its fullest is written and read.
TEST(FileLimits, EverythingTheEditorsLetInIsSavedAndReadBack)
{
    test::TempDataHome home;
    PortableStorage storage(home.path("data"));
    QuillmoorBackup full;
    full.appSettings = fullestSettings(storage);
    full.tesselPresets = fullest(storage, PortableStorage::tesselPresetsFilename, costliestPreset());
    full.quickLinks = fullest(storage, PortableStorage::quickLinksFilename, costliestLink());
    full.snippets = fullest(storage, PortableStorage::snippetsFilename, costliestSnippet());
    full.workspaces = fullest(storage, PortableStorage::workspacesFilename, costliestWorkspace());
    full.quickNotes = costliestNotes();
    full.oneThing = costliestOneThing();
    full.currencyCache = storage.loadCurrencyCache();
    full.worldClockZones = fullest(storage, PortableStorage::worldClockZonesFilename, costliestZone());

    ASSERT_NO_FATAL_FAILURE(test::saveAll(storage, full));
    // The export reads every file back.
    const auto exported = storage.exportBackup(storage.loadAppSettings(), home.path("full.quillmoor-backup.json"));
    ASSERT_TRUE(std::holds_alternative<QString>(exported))
        << std::get<StorageError>(exported).description.toStdString();
    const auto imported = storage.importBackup(std::get<QString>(exported));
    ASSERT_TRUE(std::holds_alternative<QuillmoorBackup>(imported))
        << std::get<StorageError>(imported).description.toStdString();
    const QuillmoorBackup& back = std::get<QuillmoorBackup>(imported);
    EXPECT_EQ(back.appSettings, full.appSettings);
    EXPECT_EQ(back.tesselPresets, full.tesselPresets);
    EXPECT_EQ(back.quickLinks, full.quickLinks);
    EXPECT_EQ(back.snippets, full.snippets);
    EXPECT_EQ(back.workspaces, full.workspaces);
    EXPECT_EQ(back.quickNotes, full.quickNotes);
    EXPECT_EQ(back.oneThing, full.oneThing);
    EXPECT_EQ(back.worldClockZones, full.worldClockZones);
}
