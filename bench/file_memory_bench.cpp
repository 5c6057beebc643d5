// Resident memory of reading the data files and backups whose shape costs a reader the most
// for its size, each at its size limit, beside the file's size and the budget (a few times
// the size); and what is still held once the store has answered. Each is read in a child
// process of its own (tests/support/MemoryUse.hpp), with the allocator set as the program
// sets it. Exits non-zero when a figure is over its budget.
#include "core/Storage/PortableStorage.hpp"
#include "platform/FreedMemory.hpp"
#include "tests/support/BulkFiles.hpp"
#include "tests/support/MemoryUse.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace qm;

namespace {

constexpr double kMegabyte = 1024 * 1024;
constexpr double kBudgetTimesSize = 3;

struct Shape {
    std::string what;
    QString path;
    QByteArray text;
    std::function<void()> read;
};

QByteArray deepNesting(qint64 size) { return QByteArray(size, '['); }

// Seven pages of a mebibyte of CJK each: a right file at its fullest that is read.
QByteArray fullNotes()
{
    const QString page(1'048'576, QChar(0x754C));
    std::string items;
    for (int dot = 0; dot < 7; ++dot) {
        items += dot ? "," : "";
        items += R"({"color_hex":"#C8A97E","content":")" + page.toStdString() + R"(","dot_index":)"
            + std::to_string(dot) + R"(,"id":"00000000-0000-0000-0000-00000000000)" + std::to_string(dot)
            + R"(","schema_version":1,"title":"","updated_at":"2025-05-06T07:08:09Z"})";
    }
    return QByteArray::fromStdString(R"({"schema_version":1,"updated_at":"2025-05-06T07:08:09Z","items":[)" + items
                                     + "]}");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    PortableStorage storage(folder.filePath(QStringLiteral("data")));
    (void)storage.saveOneThing(OneThingState()); // makes the folder
    const auto exported = storage.exportBackup(storage.loadAppSettings(), folder.filePath(QStringLiteral("defaults.json")));
    QFile defaults(std::get<QString>(exported));
    defaults.open(QIODevice::ReadOnly);
    const QByteArray backup = defaults.readAll();

    const auto limit = [](const QString& file) { return PortableStorage::fileSizeLimit(file); };
    const QString notes = PortableStorage::quickNotesFilename, snippets = PortableStorage::snippetsFilename,
                  workspaces = PortableStorage::workspacesFilename, links = PortableStorage::quickLinksFilename;
    const QString backupPath = folder.filePath(QStringLiteral("backup.json"));
    const std::vector<Shape> shapes = {
        {"notes of {} items", storage.filePath(notes), test::listFileOf(limit(notes), "{}"),
         [&] { (void)storage.loadQuickNotes(); }},
        {"notes of nothing but \"[\"", storage.filePath(notes), deepNesting(limit(notes)),
         [&] { (void)storage.loadQuickNotes(); }},
        {"seven pages of a mebibyte of CJK each", storage.filePath(notes), fullNotes(),
         [&] { (void)storage.loadQuickNotes(); }},
        {"snippets of {} items", storage.filePath(snippets), test::listFileOf(limit(snippets), "{}"),
         [&] { (void)storage.loadSnippets(); }},
        {"quick links of {} items", storage.filePath(links), test::listFileOf(limit(links), "{}"),
         [&] { (void)storage.loadQuickLinks(); }},
        {"a workspace of empty application names", storage.filePath(workspaces),
         test::workspaceOfEmptyApps(limit(workspaces)), [&] { (void)storage.loadWorkspaces(); }},
        {"a backup of tiny world clocks", backupPath, test::backupOfTinyZones(backup, PortableStorage::backupSizeLimit),
         [&] {
             (void)storage.prepareImport(backupPath);
             FreedMemory::returnNow(); // as the program does once an import is answered
         }},
    };

    int over = 0;
    for (const Shape& shape : shapes) {
        QFile file(shape.path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(shape.text) != shape.text.size())
            return 2;
        file.close();
        const test::MemoryUse use = test::memoryUseOf([&] {
            FreedMemory::handBackLargeBlocksWhenFreed();
            shape.read();
        });
        const double size = static_cast<double>(shape.text.size()) / kMegabyte;
        const double peak = static_cast<double>(use.peakBytes) / kMegabyte;
        const bool within = use.peakBytes >= 0 && peak <= kBudgetTimesSize * size;
        over += within ? 0 : 1;
        std::printf("%s: file %.1f MB, peak %.1f MB (%.2f times the file; budget: <= %.0f times) %s, "
                    "held after: %.1f MB\n",
                    shape.what.c_str(), size, peak, peak / size, kBudgetTimesSize,
                    within ? "(within budget)" : "(OVER BUDGET)", static_cast<double>(use.keptBytes) / kMegabyte);
        QFile::remove(shape.path);
        QFile::remove(shape.path + PortableStorage::corruptSuffix);
    }
    return over == 0 ? 0 : 1;
}
