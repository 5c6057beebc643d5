// The store behind the panel and the settings page: limits, searching and the selection,
// edits of the history and of the image folder, and the excluded applications.

#include "ClipboardDesk.hpp"
#include "DatabaseHeld.hpp"

#include "support/WaitUntil.hpp"

#include <QCryptographicHash>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace qm;
using qm::test::ClipboardDesk;
using qm::test::DatabaseHeld;
using qm::test::pngOf;
using qm::test::waitUntil;

namespace {

// A row without text gives an empty string instead of being skipped, so the list keeps one entry
// per row and positions can be compared.
QStringList textsOf(const QList<ClipboardItem>& rows)
{
    QStringList texts;
    for (const ClipboardItem& row : rows)
        texts << row.textContent.value_or(QString());
    return texts;
}

// One index entry a row, as the database's opening checks it.
std::int64_t indexInStep(const QString& databasePath)
{
    sqlite3* raw = nullptr;
    // Stays -1 if opening, preparing or stepping fails, so a database that could not be read is
    // told apart from an index out of step, which gives 0. Equal counts give 1.
    std::int64_t inStep = -1;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(databasePath.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(raw,
                              "SELECT (SELECT COUNT(*) FROM clipboard_items) = "
                              "(SELECT COUNT(*) FROM clipboard_items_fts_docsize);",
                              -1, &statement, nullptr)
            == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        inStep = sqlite3_column_int64(statement, 0);
    // Both calls accept null, so this clean-up holds whichever step above failed. The statement is
    // finalized before its connection is closed.
    sqlite3_finalize(statement);
    sqlite3_close_v2(raw);
    return inStep;
}

class ClipboardStoreTest : public ::testing::Test {
protected:
    // An image row whose file is in the image folder (or at `path`).
    ClipboardItem imageRow(const QString& name, bool pinned, int secondsAgo, std::optional<QString> path = {})
    {
        // Without a path the file goes into the folder the store manages; with one it can lie
        // elsewhere, which lets a test check that such files are left alone.
        const QString file = path.value_or(QDir(desk.blobFolder()).filePath(name));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(pngOf(Qt::red));
        out.close();
        ClipboardDB::NewItem item;
        item.kind = ClipboardItemKind::image;
        item.imagePath = file;
        // The files all hold the same red picture, so hashing the picture would make the rows
        // duplicates of each other. The name's bytes stand in for it.
        item.imageData = name.toUtf8(); // a hash of its own per row
        item.isPinned = pinned;
        return desk.insert(item, secondsAgo);
    }
    QStringList blobFiles() const
    {
        // Hidden files are listed as well, so a leftover whose name starts with a dot cannot go
        // unnoticed. Sorting makes the result comparable with a fixed list.
        QStringList names = QDir(desk.blobFolder()).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    }
    ClipboardDesk desk;
};

TEST_F(ClipboardStoreTest, TheLimitIsAtLeastFiftyAndAChosenOneIsClampedSavedAndAppliedAtOnce)
{
    // A limit read from the settings is only raised to the minimum: 20 becomes 50, but 9000 stays
    // 9000. The upper bound of 5000 applies to a limit chosen through setHistoryLimit, as the end
    // of this test shows.
    for (const auto& [stored, limit] : {std::pair{20, 50}, std::pair{9000, 9000}, std::pair{500, 500}}) {
        ClipboardDesk d;
        // Copied under a name of its own, because before C++20 a lambda cannot capture a
        // structured binding directly.
        d.h.writeSettings([stored = stored](AppSettings& s) { s.clipboardMaxItems = stored; });
        d.make();
        EXPECT_EQ(d.store().historyLimit(), limit) << stored;
    }
    desk.make();
    // The age falls as i grows, so "row 59" is the newest and "row 0" the oldest of these. With
    // the older pinned row there are 61; a limit of 50 keeps the pinned one and the 49 newest,
    // "row 11" to "row 59".
    for (int i = 0; i < 60; ++i)
        desk.insertText(QStringLiteral("row %1").arg(i), 100 - i);
    desk.insertText("pinned", 500, true);
    desk.store().setHistoryLimit(10);
    EXPECT_EQ(desk.store().historyLimit(), 50);
    EXPECT_EQ(desk.h.settingsOnDisk().clipboardMaxItems, 50);
    EXPECT_EQ(desk.store().storedCount(), 50) << "pruned at once, the pinned row counted and kept";
    // The store's own list is cut at once, but the database is written afterwards. Its rows can be
    // counted only when that work is done.
    desk.settle();
    EXPECT_EQ(desk.rowCount(), 50);
    EXPECT_EQ(desk.rows().first().textContent, "pinned");
    desk.store().setHistoryLimit(9000);
    EXPECT_EQ(desk.store().historyLimit(), 5000);
    EXPECT_EQ(desk.h.settingsOnDisk().clipboardMaxItems, 5000);
}

TEST_F(ClipboardStoreTest, SearchingKeepsTheSelectionWhileItsRowIsListed)
{
    desk.make();
    const ClipboardItem apple = desk.insertText("apple pie", 30);
    desk.insertText("banana", 20);
    // The oldest of the three rows, so it can come first in the list only because it is pinned.
    const ClipboardItem pinned = desk.insertText("apple tart", 40, true);
    ClipboardStore& store = desk.store();
    desk.reload();
    EXPECT_EQ(store.items().first().id, pinned.id) << "pinned first";
    store.setSelectedItemID(apple.id);
    // Case is ignored, so both apple rows match. The selected one is still listed and stays
    // selected, although it is not the first.
    store.setSearchQuery("APPLE");
    desk.reload();
    EXPECT_EQ(store.items().size(), 2);
    EXPECT_EQ(store.selectedItemID(), apple.id);
    store.setSearchQuery("cherry");
    desk.reload();
    EXPECT_TRUE(store.items().isEmpty());
    EXPECT_EQ(store.selectedItemID(), apple.id) << "an empty list leaves the selection alone";
    EXPECT_FALSE(store.selectedItem());
    // The blanks and the line break around the word are trimmed before matching. The selected row
    // is not among the results, and this time there is a row to move to.
    store.setSearchQuery("  banana \n");
    desk.reload();
    EXPECT_EQ(store.selectedItem()->textContent, "banana") << "moves to the first row listed";

    store.setSearchQuery({});
    desk.reload();
    store.setSelectedFilter(ClipboardFilterKind::pinned);
    EXPECT_EQ(store.filteredItems().size(), 1);
    // Unpinning under the pinned filter takes the row out of the filtered list. That list is then
    // empty, so there is no selected item even though the history still has rows.
    store.togglePin(pinned);
    EXPECT_TRUE(store.filteredItems().isEmpty());
    EXPECT_FALSE(store.selectedItem());
}

TEST_F(ClipboardStoreTest, DeletingTheSelectedRowSelectsTheFirstAndRemovesOnlyItsOwnManagedFile)
{
    desk.make();
    const ClipboardItem inside = imageRow("a.png", false, 10);
    const QString outsidePath = desk.h.home.path("Pictures/keep.png");
    const ClipboardItem outside = imageRow("keep.png", false, 20, outsidePath);
    desk.insertText("first", 0);
    ClipboardStore& store = desk.store();
    desk.reload();
    store.setSelectedItemID(inside.id);
    store.deleteItem(inside);
    EXPECT_EQ(store.selectedItem()->textContent, "first");
    // The file is removed after the deletion has gone through to the database, not during the
    // call, so the test waits before looking at the folder.
    desk.settle();
    EXPECT_FALSE(QFileInfo::exists(*inside.imagePath));
    store.deleteItem(outside);
    desk.settle();
    EXPECT_TRUE(QFileInfo::exists(outsidePath)) << "a file outside the image folder is never removed";
    EXPECT_EQ(desk.rowCount(), 1);

    // Two rows naming one file: the file stays while one of them does.
    ClipboardDB::NewItem twin;
    twin.kind = ClipboardItemKind::image;
    const ClipboardItem shared = imageRow("shared.png", false, 5);
    twin.imagePath = shared.imagePath;
    // Different image bytes give this row another hash, so it is stored as a second row naming the
    // same file and not taken for a copy of the first.
    twin.imageData = "other bytes";
    const ClipboardItem second = desk.insert(twin, 6);
    store.deleteItem(shared);
    desk.settle();
    EXPECT_TRUE(QFileInfo::exists(*shared.imagePath));
    store.deleteItem(second);
    desk.settle();
    EXPECT_FALSE(QFileInfo::exists(*shared.imagePath));
}

TEST_F(ClipboardStoreTest, ClearingKeepsExactlyTheFilesOfTheRowsThatRemain)
{
    desk.make();
    imageRow("pinned.png", true, 10);
    imageRow("loose.png", false, 20);
    QDir().mkpath(desk.blobFolder());
    // No row refers to this file. Clearing compares the folder with the rows that remain, so it
    // must go as well although no deleted row named it.
    QFile stray(QDir(desk.blobFolder()).filePath(".stray"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    // True keeps the pinned rows and their files; the later call with false takes everything.
    desk.store().clearHistory(true);
    EXPECT_EQ(desk.store().items().size(), 1);
    desk.settle();
    EXPECT_EQ(blobFiles(), QStringList{"pinned.png"}) << "unreferenced and hidden files go too";
    desk.store().clearHistory(false);
    desk.settle();
    EXPECT_TRUE(blobFiles().isEmpty());
    EXPECT_EQ(desk.rowCount(), 0);
}

TEST_F(ClipboardStoreTest, PinnedImagesBeyondTheFirstFiveThousandRowsKeepTheirFiles)
{
    desk.make();
    // 100,000 seconds old, while the rows added below are at most about 5,000 seconds old. Newest
    // first, this row therefore comes after 5,001 others, and a read of the kept files that
    // stopped at 5,000 rows would miss it and lose its picture.
    imageRow("oldest-pinned.png", true, 100000);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(desk.databasePath().toUtf8().constData(), &raw), SQLITE_OK);
    // 5,001 newer pinned rows in one transaction (the store's own inserts would take long).
    sqlite3_exec(raw, "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO clipboard_items (id, kind, text_content, created_at, is_pinned, content_hash) "
                       "VALUES (?1, 'text', ?2, ?3, 1, ?4);",
                       -1, &statement, nullptr);
    for (int i = 0; i < 5001; ++i) {
        const QByteArray id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1();
        const QByteArray text = "pinned " + QByteArray::number(i);
        const QByteArray hash = QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
        // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
        sqlite3_bind_text(statement, 1, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, text.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(statement, 3, QDateTime::currentSecsSinceEpoch() - i);
        sqlite3_bind_text(statement, 4, hash.constData(), -1, SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(raw);
        // A stepped statement has to be reset before it can take the next row's values and run
        // again.
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_exec(raw, "COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    // There is no unpinned row to delete, but the call still compares the image folder with the
    // rows, and that comparison is what is tested.
    desk.store().clearHistory(true);
    desk.settle();
    EXPECT_EQ(blobFiles(), QStringList{"oldest-pinned.png"});
}

TEST_F(ClipboardStoreTest, AnUnreadableHistoryDeletesNoFile)
{
    desk.make();
    imageRow("kept.png", true, 10);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(desk.databasePath().toUtf8().constData(), &raw), SQLITE_OK);
    // Without its table the history cannot be read. If that failure were taken for an empty
    // history, no file would seem to be in use and clearing would delete the pinned picture, so
    // neither call may touch the folder.
    ASSERT_EQ(sqlite3_exec(raw, "DROP TABLE clipboard_items;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    desk.store().clearHistory(true);
    desk.store().clearHistory(false);
    desk.settle();
    EXPECT_EQ(blobFiles(), QStringList{"kept.png"});
}

TEST_F(ClipboardStoreTest, ExcludedAppsAreTrimmedAndUniqueIgnoringCaseAndRemovedByExactText)
{
    desk.make();
    ClipboardStore& store = desk.store();
    EXPECT_EQ(store.excludedApps(), AppSettings::defaultClipboardExcludedApps());
    // Stored as "VAULT", trimmed but in the letter case given. The next entry differs only in case
    // and is refused, and the blank one adds nothing.
    store.addExcludedApp("  VAULT \n");
    store.addExcludedApp(" vault ");
    store.addExcludedApp("   ");
    EXPECT_EQ(store.excludedApps().last(), "VAULT");
    EXPECT_EQ(store.excludedApps().count("VAULT"), 1);
    // Removal compares the exact text, unlike adding, so the lower-case name leaves "VAULT" in
    // place.
    store.removeExcludedApp("vault");
    EXPECT_TRUE(store.excludedApps().contains("VAULT"));
    store.removeExcludedApp("VAULT");
    EXPECT_FALSE(store.excludedApps().contains("VAULT"));
    EXPECT_EQ(desk.h.settingsOnDisk().clipboardExcludedApps, store.excludedApps());
}

TEST_F(ClipboardStoreTest, ALegacyListIsFoldedInAndItsKeyRemovedOnlyOnceSaved)
{
    auto defaults = std::make_unique<FakePreferenceStore>();
    // The first name differs from a default only in letter case and is not added again, so the
    // list grows by one, "mail". The key is set before the desk is made, because the old list is
    // folded in when the store starts.
    defaults->setValue(ClipboardStore::legacyExcludedAppsKey, QStringList{"ORG.KEEPASSXC.KEEPASSXC", "mail"});
    desk.h.make(&makeModuleRuntime, std::move(defaults));
    const QStringList apps = desk.store().excludedApps();
    EXPECT_EQ(apps.count(), AppSettings::defaultClipboardExcludedApps().count() + 1);
    EXPECT_EQ(apps.last(), "mail");
    EXPECT_FALSE(desk.h.preferences->contains(ClipboardStore::legacyExcludedAppsKey));
    EXPECT_EQ(desk.h.settingsOnDisk().clipboardExcludedApps, apps);

    ClipboardDesk failing;
    // A folder where the settings file belongs: the save cannot replace it.
    QDir().mkpath(QDir(failing.h.base).filePath("app_settings.json"));
    auto kept = std::make_unique<FakePreferenceStore>();
    kept->setValue(ClipboardStore::legacyExcludedAppsKey, QStringList{"mail"});
    failing.h.make(&makeModuleRuntime, std::move(kept));
    EXPECT_TRUE(failing.store().excludedApps().contains("mail")) << "in effect for this run";
    // The old key is the only saved copy of "mail" while the settings cannot be written. Removing
    // it before a successful save would lose the entry at the next start.
    EXPECT_TRUE(failing.h.preferences->contains(ClipboardStore::legacyExcludedAppsKey))
        << "kept for the next start, when the save may work";
}

} // namespace

namespace {

// Searches over memory give the database's own answers, in its order, also while typing
// on from an earlier query and back.
TEST_F(ClipboardStoreTest, SearchingMemoryGivesTheDatabasesAnswers)
{
    desk.make();
    const QStringList texts = {"Apple pie",  "apple TART",  "Crème brûlée", "CRÈME",   "100% sure",
                               "snake_case", "back\\slash", "a b c",        "Ünïcode", "deploy app"};
    // Rows 0, 4 and 8 are pinned, so pinned and unpinned matches mix and the results' order
    // depends on more than age.
    for (qsizetype i = 0; i < texts.size(); ++i)
        desk.insertText(texts[i], static_cast<int>(i) * 10, i % 4 == 0);
    ClipboardDB::NewItem files;
    files.kind = ClipboardItemKind::files;
    files.fileURLs = {QUrl::fromLocalFile("/tmp/Report 100%.pdf"), QUrl::fromLocalFile("/srv/data/ä.txt")};
    desk.insert(files, 5);
    // One file: no "," between two texts of its list.
    files.fileURLs = {QUrl::fromLocalFile("/home/u/one.txt")};
    desk.insert(files, 6);
    files.fileURLs = {QUrl::fromLocalFile("/tmp/a,b.txt")};
    desk.insert(files, 7);
    ClipboardDB::NewItem colour;
    colour.kind = ClipboardItemKind::color;
    // Colour and text hold the same value. Joined with nothing between them they would read
    // "#ABCDEF#ABCDEF", and the query "ef#ab" would match across the two fields.
    colour.colorHex = colour.text = QStringLiteral("#ABCDEF");
    colour.sourceAppBundleID = QStringLiteral("org.gnome.ColorPicker");
    desk.insert(colour, 15);
    // Long texts are matched apart from the short fields.
    ClipboardDB::NewItem longText;
    // The word to find comes after 20,000 other characters, so a search that looked only at the
    // beginning of a long text would miss it.
    longText.text = QString(20000, QLatin1Char('z')) + QStringLiteral(" Needle");
    longText.sourceAppBundleID = QStringLiteral("org.example.Long");
    desk.insert(longText, 25);
    ClipboardStore& store = desk.store();
    const QStringList queries = {
        "a", "ap", "app", "APPLE", "apple", "ap", "crème", "CRÈME", "crè", "ü", "Ü", "%", "100%", "_", "\\", "a b",
        " a b c ", "/tmp", "/tmp/", "report 100", "report%20", "ä", "%C3%A4", "#ab", "gnome.col", "xyz", "deploy",
        QStringLiteral("de") + QChar(0) + QStringLiteral("ploy"), "   ", "needle", "zzz Need", "example.lo",
        // across the end of one field or row and the start of the next
        "ef#ab", "eforg", "piesnake", "needleorg",
        // the stored file lists' own JSON, and across two of their URLs
        ",", "[", "]", "\"", "[\"", "\",\"", "\\/", "/", "file:///", "txt,", "pdf\nfile", "pdf\",\"file", "%20", "%2",
        "a,b", "one.txt"};
    for (const QString& query : queries) {
        store.setSearchQuery(query);
        store.refresh();
        // A query of blanks only means no search, so the whole list is expected for it. For any
        // other query the database's search is the measure, and the store has to agree even where
        // that answer is empty.
        const auto expected = query.trimmed().isEmpty() ? desk.db->fetchAll(store.historyLimit(), 0, true)
                                                        : desk.db->search(query, store.historyLimit());
        ASSERT_TRUE(expected.ok());
        // The hash identifies rows that have no text, such as files. The lists are compared in
        // sequence, so a right set of rows in the wrong order fails too.
        QStringList got;
        QStringList want;
        for (const ClipboardItem& item : store.items())
            got << item.contentHash;
        for (const ClipboardItem& item : expected.value())
            want << item.contentHash;
        EXPECT_EQ(got, want) << "query " << query.toStdString();
    }
}

TEST_F(ClipboardStoreTest, EditsKeepTheSnapshotInTheDatabasesOrder)
{
    desk.make();
    QList<ClipboardItem> rows;
    for (int i = 0; i < 6; ++i)
        rows << desk.insertText(QStringLiteral("row %1").arg(i), i * 10, i == 4);
    ClipboardStore& store = desk.store();
    // Waits for the edits to be written, then compares ids in order. The store places a changed
    // row in its own list by itself, so that place has to be the one the database's sorting gives.
    auto sameAsDatabase = [&] {
        desk.settle();
        QStringList got;
        QStringList want;
        for (const ClipboardItem& item : store.items())
            got << item.id.toString();
        const auto listed = desk.db->fetchAll(100, 0, true);
        for (const ClipboardItem& item : listed.value())
            want << item.id.toString();
        return got == want;
    };
    // Row 2 is newer than the pinned row 4, so the order becomes 2, 4, then 0, 1, 3, 5. Unpinning
    // row 4 next must put it back between 3 and 5 by age, not at the top of the unpinned rows.
    store.togglePin(rows[2]);
    EXPECT_TRUE(sameAsDatabase());
    store.togglePin(rows[4]);
    EXPECT_TRUE(sameAsDatabase());
    store.deleteItem(rows[0]);
    EXPECT_TRUE(sameAsDatabase());
    EXPECT_EQ(store.items().size(), 5);
}

TEST_F(ClipboardStoreTest, AnOlderSnapshotOrOneThatIsNotWholeGoesToTheDatabase)
{
    desk.make();
    const ClipboardItem first = desk.insertText("first");
    ClipboardStore& store = desk.store();
    ClipboardSnapshot snapshot = ClipboardSnapshot::read(*desk.db, store.historyLimit());
    // The snapshot carries the store's edit number from the time it was read. The pin below moves
    // the store past that number, so the store can tell that the snapshot is older; taking it
    // would show the row unpinned again.
    snapshot.serial = store.editSerial();
    store.togglePin(first); // an edit after the snapshot was read
    store.applySnapshot(snapshot);
    EXPECT_TRUE(store.items().first().isPinned) << "the stale snapshot was not taken";
    desk.settle();

    // More pinned rows than the limit: rows beyond the snapshot are searched for too.
    for (int i = 0; i < 60; ++i)
        desk.insertText(QStringLiteral("pinned %1").arg(i), 100 + i, true);
    // The oldest of 62 pinned rows, counting "first" from above. None of them is pruned but only
    // 50 are held in memory, so this row can be found only by asking the database.
    desk.insertText("needle in the oldest pinned row", 10000, true);
    store.setHistoryLimit(50);
    EXPECT_EQ(store.items().size(), 50);
    store.setSearchQuery("needle");
    store.refresh();
    desk.settle();
    ASSERT_EQ(store.items().size(), 1);
    EXPECT_EQ(store.items().first().textContent, "needle in the oldest pinned row");
}

// Clearing and pruning show at once while the database is held (as a large picture being
// hashed holds it); the recorder writes them after the copy recorded before and before
// the copy recorded after.
TEST_F(ClipboardStoreTest, ClearingAndPruningShowAtOnceAndAreWrittenBetweenTheCopiesAroundThem)
{
    // What lowering the limit leaves: the pinned row, the two copies and the 47 newest old rows
    // make 50. The limit is applied again when the later copy is recorded, which is why one old
    // row fewer is left than after the first pruning.
    QStringList pruned{"pinned", "copied after", "copied before"};
    for (int i = 0; i < 47; ++i)
        pruned << QStringLiteral("old %1").arg(i);
    const struct {
        const char* name;
        std::function<void(ClipboardStore&)> edit;
        qsizetype shownAtOnce;
        QStringList left; // pinned first, then newest first
    } cases[] = {
        {"clear all", [](ClipboardStore& store) { store.clearHistory(false); }, 0, {"copied after"}},
        {"clear unpinned", [](ClipboardStore& store) { store.clearHistory(true); }, 1, {"pinned", "copied after"}},
        {"lower the limit", [](ClipboardStore& store) { store.setHistoryLimit(50); }, 50, pruned},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClipboardDesk d;
        d.make();
        d.insertText("pinned", 5000, true);
        for (int i = 0; i < 60; ++i)
            d.insertText(QStringLiteral("old %1").arg(i), 1000 + i);
        {
            // The database stays held until this block ends, so what is checked inside it can come
            // only from the store's memory.
            DatabaseHeld held(*d.db, d.h.base);
            ASSERT_TRUE(held.isHeld());
            // This copy waits for the recorder and is not yet in the store's list. Clearing
            // everything must still remove it, because it was copied before the user cleared.
            d.copyToRecorder(ClipboardContents::ofText("copied before"));
            c.edit(d.store());
            EXPECT_EQ(d.store().items().size(), c.shownAtOnce);
            EXPECT_EQ(d.store().storedCount(), c.shownAtOnce);
            // Copied after the edit, so it has to survive in all three cases. An edit written too
            // late would take it away as well.
            d.copyToRecorder(ClipboardContents::ofText("copied after"));
            EXPECT_FALSE(held.outlasted()) << "the UI thread waited for the database";
        }
        d.settle();
        // The database and the list in memory are checked separately, as each could be right
        // without the other. The index is checked last, since rows deleted without their index
        // entries would leave it out of step.
        EXPECT_EQ(textsOf(d.rows()), c.left);
        EXPECT_EQ(textsOf(d.store().items()), c.left);
        EXPECT_EQ(indexInStep(d.databasePath()), 1);
    }
}

// Nothing the user does waits for the database while it is held: the panel opens, a search
// lists, an entry is pinned, deleted and pasted back, the settings are read again. The
// database follows once free, and a search beyond the rows in memory completes then.
TEST_F(ClipboardStoreTest, NothingTheUserDoesWaitsForTheDatabase)
{
    desk.make();
    ClipboardStore& store = desk.store();
    const ClipboardItem alpha = desk.insertText("alpha", 30);
    const ClipboardItem bravo = desk.insertText("bravo", 20);
    const ClipboardItem charlie = desk.insertText("charlie", 10);
    {
        DatabaseHeld held(*desk.db, desk.h.base);
        ASSERT_TRUE(held.isHeld());
        desk.runtime().triggerPrimaryAction();
        EXPECT_TRUE(desk.runtime().panelController().isVisible());
        store.setSearchQuery("alp");
        store.refresh();
        // Answered from the rows in memory, as the database cannot reply while it is held.
        EXPECT_EQ(textsOf(store.items()), QStringList{"alpha"});
        store.setSearchQuery({});
        store.refresh();
        store.togglePin(alpha);
        store.deleteItem(charlie);
        // Alpha is older than bravo but pinned, so it comes first; charlie is already gone from
        // the list although its deletion is not written yet.
        EXPECT_EQ(textsOf(store.items()), (QStringList{"alpha", "bravo"}));
        EXPECT_TRUE(store.items().first().isPinned);
        desk.runtime().paste(bravo, false);
        EXPECT_EQ(desk.h.clipboard->contents().text(), "bravo");
        desk.runtime().reloadConfiguration();
        EXPECT_FALSE(held.outlasted()) << "the UI thread waited for the database";
    }
    // The block above has ended and the database is free, so the waiting edits can now be written
    // and compared.
    desk.settle();
    EXPECT_EQ(textsOf(desk.rows()), (QStringList{"alpha", "bravo"}));
    EXPECT_TRUE(desk.rows().first().isPinned);

    // More pinned rows than the limit: the database answers for the rows beyond memory.
    store.setHistoryLimit(ClipboardStore::minimumHistoryLimit);
    // Alpha is pinned too, so there is one pinned row more than the limit. As the oldest of them
    // it falls outside the rows kept in memory.
    for (int i = 0; i < ClipboardStore::minimumHistoryLimit; ++i)
        desk.insertText(QStringLiteral("pinned %1").arg(i), 0, true); // newer than "alpha"
    {
        DatabaseHeld held(*desk.db, desk.h.base);
        ASSERT_TRUE(held.isHeld());
        store.setSearchQuery("alp");
        store.refresh();
        // An empty list alone would look like a final "nothing found". The searching flag beside
        // it tells the panel that an answer is still to come.
        EXPECT_TRUE(store.items().isEmpty()) << "not among the rows in memory";
        EXPECT_TRUE(store.isSearching()) << "the database has not answered";
        EXPECT_FALSE(held.outlasted()) << "the UI thread waited for the database";
    }
    desk.settle();
    EXPECT_EQ(textsOf(store.items()), QStringList{"alpha"});
    EXPECT_FALSE(store.isSearching());
}

// Indexing 40 texts of 8,000 characters is work for another thread: a search typed
// meanwhile lists nothing and says it is searching (no row of the list before is taken for
// its answer), and is answered as the database answers once the index comes, without a row
// deleted meanwhile. An index made for rows since changed is not used.
TEST_F(ClipboardStoreTest, ALargeHistoryIsIndexedBesideTheUIThreadAndASearchMeanwhileIsAnsweredOnceItCame)
{
    desk.make();
    QList<ClipboardItem> rows;
    for (int i = 0; i < 40; ++i)
        rows << desk.insertText(QString(8000, QLatin1Char('x')) + QStringLiteral(" row%1").arg(i), i);
    ClipboardStore& store = desk.store();
    ASSERT_EQ(store.items().size(), 40);
    ASSERT_FALSE(store.isSearching());
    // Starts with no permits, so the index maker blocks until the test releases it. The search is
    // then certain to be typed before the index is there, however fast the machine is.
    QSemaphore go;
    store.searchIndexMaker().after([&go] { go.acquire(); });
    store.prepareSearch();
    int said = 0;
    // Connected just before the query is set, so only the changes that this search causes are
    // counted.
    QObject::connect(&store, &ClipboardStore::searchingChanged, [&] { ++said; });
    store.setSearchQuery("ROW1");
    store.refresh();
    EXPECT_TRUE(store.isSearching()) << "the index was made on the UI thread";
    EXPECT_TRUE(store.items().isEmpty()) << "rows of the list before shown as the answer";
    EXPECT_FALSE(store.selectedItem());
    // "row12" matches the query, so it would show up in the answer if the index made from the
    // earlier rows were used as it is.
    const ClipboardItem gone = rows.at(12);
    store.deleteItem(gone);
    EXPECT_TRUE(store.isSearching());
    EXPECT_TRUE(store.items().isEmpty());
    go.release();
    desk.settle();
    const auto expected = desk.db->search("ROW1", store.historyLimit());
    ASSERT_TRUE(expected.ok());
    ASSERT_EQ(expected.value().size(), 10); // row1, row10, row11 and row13...row19
    // The index is made on another thread and its answer may arrive a little after the desk has
    // settled, so the result is waited for and not read once.
    EXPECT_TRUE(waitUntil([&] { return textsOf(store.items()) == textsOf(expected.value()); }))
        << textsOf(store.items()).size() << " rows listed";
    EXPECT_FALSE(store.isSearching());
    EXPECT_EQ(said, 2) << "once on, once off";
}

// The history read back for an answer is tens of megabytes: what the UI does not keep of
// it is freed by the recorder's thread.
TEST_F(ClipboardStoreTest, WhatARecordersAnswerHeldIsFreedBesideTheUIThread)
{
    desk.make();
    desk.insertText("alpha");
    // Written by whichever thread frees the probe and read by the test's thread, so it has to be
    // atomic. It is declared before the probe, whose deleter refers to it.
    std::atomic<Qt::HANDLE> freedOn{nullptr};
    auto probe = std::shared_ptr<int>(new int(0), [&freedOn](int* held) {
        freedOn = QThread::currentThreadId();
        delete held;
    });
    // The callback does nothing with the snapshot. It is there to hold a share of the probe, so
    // the probe lives as long as the callback does.
    desk.store().recorder().submitEdit(*desk.db, desk.store().editSerial(), {}, 100,
                                       [probe](ClipboardSnapshot) {});
    // Gives up the test's own share. The last one is then held on the recorder's side, and the
    // deleter notes the thread on which that one is dropped.
    probe.reset();
    desk.settle();
    ASSERT_TRUE(waitUntil([&] {
        // The callback may be released after the answer has been delivered, so the recorder is
        // given time to finish on each try until the deleter has run.
        desk.store().recorder().waitForDone();
        return freedOn.load() != nullptr;
    }));
    EXPECT_NE(freedOn.load(), QThread::currentThreadId());
}

} // namespace
