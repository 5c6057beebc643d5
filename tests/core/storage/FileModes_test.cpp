/*
 * Drives PortableStorage through its saves, the setting aside of a broken file, an import and two
 * exports, then compares the permission bits on disk with a list of paths and modes. The fixture
 * gives each test a fresh temporary home and a fixed umask, put back afterwards. A second test
 * loosens the modes by hand and expects a new store on the same folder to tighten them.
 */
#include "SampleData.hpp"

#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "support/FileStates.hpp"
#include "support/TempDataHome.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

using namespace qm;
using qm::test::modeOf;

namespace {

// Under the usual umask, which would let others read what is not made private on purpose.
class FileModes : public ::testing::Test {
protected:
    // With 022, a file created as 0666 ends up 0644 and a folder created as 0777 ends up 0755, so
    // a writer that leaves the mode to the umask fails here. The mask belongs to the whole
    // process, hence the restore in TearDown.
    void SetUp() override { previousMask_ = ::umask(022); }
    void TearDown() override { ::umask(previousMask_); }

    test::TempDataHome home;
    // Declared between home and storage because each initializer uses the member before it.
    QString base = home.path("new/data/Quillmoor");
    PortableStorage storage{base};

private:
    mode_t previousMask_ = 0;
};

void expectModes(const std::vector<std::pair<QString, int>>& expected)
{
    for (const auto& [path, mode] : expected)
        EXPECT_EQ(modeOf(path), mode) << path.toStdString() << " is " << std::oct << modeOf(path);
}

} // namespace

// Files 0600 and folders 0700, whichever path wrote them.
TEST_F(FileModes, EveryWriterKeepsUserDataPrivate)
{
    const QuillmoorBackup sample = test::sampleBackup();
    ASSERT_FALSE(storage.saveOneThing(sample.oneThing));
    ASSERT_FALSE(storage.saveQuickLinks(sample.quickLinks));
    // A lone brace does not parse, so the load leaves the .corrupt copy expected below.
    test::writeFile(storage.filePath("world_clock_zones.json"), "{");
    (void)storage.loadWorldClockZones(); // sets the file aside

    const QString backup = home.path("in.quillmoor-backup.json");
    test::writeFile(backup, JsonWriter::pretty(sample.toJson()));
    PortableStorage imported(home.path("imported/Quillmoor"));
    ASSERT_TRUE(std::holds_alternative<QuillmoorBackup>(imported.importBackup(backup)));

    const auto exported = storage.exportBackup(storage.loadAppSettings());
    ASSERT_TRUE(std::holds_alternative<QString>(exported));
    // The chosen name has no suffix and its folder does not exist yet; the export supplies both.
    ASSERT_TRUE(std::holds_alternative<QString>(storage.exportBackup(storage.loadAppSettings(), home.path("chosen/new/Backup"))));

    std::vector<std::pair<QString, int>> expected = {
        {home.path("new"), 0700},
        {home.path("new/data"), 0700},
        {base, 0700},
        {storage.filePath("one_thing.json"), 0600},
        {storage.filePath("quick_links.json"), 0600},
        {storage.filePath("world_clock_zones.json.corrupt"), 0600},
        {home.path("imported/Quillmoor"), 0700},
        {base + "/Backups", 0700},
        {std::get<QString>(exported), 0600},
        {home.path("chosen/new"), 0700},
        {home.path("chosen/new/Backup.quillmoor-backup.json"), 0600},
    };
    for (const QString& name : PortableStorage::dataFilenames())
        expected.emplace_back(imported.filePath(name), 0600);
    expectModes(expected);
}

// Data left open to others by an earlier version is closed at the next start.
TEST_F(FileModes, AnOpenFolderFromBeforeIsMadePrivateAtStart)
{
    ASSERT_FALSE(storage.saveOneThing(test::sampleBackup().oneThing));
    ::chmod(QFile::encodeName(base).constData(), 0755);
    ::chmod(QFile::encodeName(storage.filePath("one_thing.json")).constData(), 0644);

    // one_thing.json is not loaded again, yet its mode must be tightened too.
    const PortableStorage restarted(base);
    (void)restarted.loadAppSettings();
    expectModes({{base, 0700}, {storage.filePath("one_thing.json"), 0600}});
}
