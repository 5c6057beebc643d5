#include "SampleData.hpp"

#include "core/Storage/JsonWriter.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/FreedMemory.hpp"
#include "support/BulkFiles.hpp"
#include "support/MemoryUse.hpp"
#include "support/TempDataHome.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

using namespace qm;

namespace {

constexpr qint64 kMemoryMegabyte = 1024 * 1024;
#if defined(QM_SANITIZED_BUILD)
// The sanitizer's red zones and quarantine add to every block the reading holds.
constexpr qint64 kPeakTimesSize = 4;
// Every buffer a growing list leaves behind stays in the sanitizer's quarantine.
constexpr qint64 kHeldTimes = 4;
#else
constexpr qint64 kPeakTimesSize = 3;
constexpr qint64 kHeldTimes = 1;
#endif

struct Shape {
    const char* what;
    QString file;
    qint64 size;
    QByteArray text;
    std::function<void(PortableStorage&, const QString& path)> read;
    // What the value read must hold whatever the reading costs: a list of texts written
    // tightly takes 3 bytes a text in the file and a QString each in memory.
    qint64 heldBytes = 0;
};

std::vector<Shape> shapes()
{
    using S = PortableStorage&;
    using P = const QString&;
    const qint64 notes = PortableStorage::fileSizeLimit(PortableStorage::quickNotesFilename);
    const qint64 snippets = PortableStorage::fileSizeLimit(PortableStorage::snippetsFilename);
    const qint64 workspaces = PortableStorage::fileSizeLimit(PortableStorage::workspacesFilename);
    return {
        {"notes of empty objects", PortableStorage::quickNotesFilename, notes, test::listFileOf(notes, "{}"),
         [](S s, P) { (void)s.loadQuickNotes(); }},
        {"snippets of empty objects", PortableStorage::snippetsFilename, snippets, test::listFileOf(snippets, "{}"),
         [](S s, P) { (void)s.loadSnippets(); }},
        {"a workspace of empty application names", PortableStorage::workspacesFilename, workspaces,
         test::workspaceOfEmptyApps(workspaces), [](S s, P) { (void)s.loadWorkspaces(); },
         workspaces / 3 * qint64(sizeof(QString))},
        {"a backup of tiny world clocks", QStringLiteral("backup.json"), PortableStorage::backupSizeLimit,
         test::backupOfTinyZones(JsonWriter::pretty(test::sampleBackup().toJson()), PortableStorage::backupSizeLimit),
         [](S s, P path) { (void)s.prepareImport(path); }},
    };
}

} // namespace

// Whatever a file up to its size limit holds, reading it or refusing it takes a few times
// its size at most, not the tens of bytes a value of a tree of it would take, and what
// was taken is the system's again once the store has answered.
TEST(FileMemory, AFileUpToItsLimitIsReadOrRefusedWithinAFewTimesItsSize)
{
    test::TempDataHome home;
    PortableStorage storage(home.path("data"));
    (void)storage.saveOneThing(OneThingState()); // makes the folder
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.what);
        ASSERT_LE(shape.text.size(), shape.size);
        ASSERT_GT(shape.text.size(), shape.size - kMemoryMegabyte);
        const QString path =
            shape.file == QLatin1String("backup.json") ? home.path("backup.json") : storage.filePath(shape.file);
        test::writeFile(path, shape.text);
        const test::MemoryUse use = test::memoryUseOf([&] {
            FreedMemory::handBackLargeBlocksWhenFreed(); // as the program runs
            shape.read(storage, path);
        });
        ASSERT_GE(use.peakBytes, 0) << "resident memory cannot be measured here";
        EXPECT_LE(use.peakBytes, kPeakTimesSize * shape.size + kHeldTimes * shape.heldBytes)
            << use.peakBytes / kMemoryMegabyte << " MB for a file of " << shape.size / kMemoryMegabyte << " MB";
#if !defined(QM_SANITIZED_BUILD)
        EXPECT_LE(use.keptBytes, 16 * kMemoryMegabyte) << use.keptBytes / kMemoryMegabyte << " MB kept";
#endif
        QFile::remove(path);
    }
}
