/*
 * Checks removal by prune, clearAll and deleteItem: which rows go, whether the search index still
 * matches the rows, and which image files are deleted with them. The row tests compare the listing
 * with a computed one, and the index tests compare searches with an oracle that works from the
 * listed entries. The file tests share a fixture with a database beside its image folder and put
 * files inside, outside and behind links. A file may go only if no remaining row refers to it and
 * it really lies in that folder.
 */
#include "ClipboardSearchOracle.hpp"
#include "ClipboardTestSupport.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::clipboardtest;

namespace {

TEST(ClipboardDBPrune, KeepsPinnedAndNewestUnpinned)
{
    struct Case {
        int pinned, unpinned;
        std::int64_t maxItems;
        int unpinnedLeft;
    };
    // Pinned entries count towards the maximum but are never removed: 2 pinned and a maximum of 5
    // leave room for 3 of 10 unpinned, and 7 pinned leave room for none. A negative maximum acts
    // as 0. With kMin64, subtracting the pinned count would overflow.
    const Case cases[] = {
        {7, 10, 5, 0},  {2, 10, 5, 3},     {0, 10, 10, 10},   {0, 10, 11, 10}, {0, 10, 0, 0},
        {0, 10, -3, 0}, {3, 4, kMax64, 4}, {3, 4, kMin64, 0}, {0, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pinned << " pinned, " << c.unpinned << " unpinned, max " << c.maxItems);
        auto db = openInMemory();
        ASSERT_TRUE(db);
        // Pinned entries are the oldest, so they would go first if pins were ignored.
        for (int i = 0; i < c.pinned; ++i)
            mustInsert(*db, textItem(QStringLiteral("p%1").arg(i), i, std::nullopt, true));
        for (int i = 0; i < c.unpinned; ++i)
            mustInsert(*db, textItem(QStringLiteral("u%1").arg(i), 100 + i));
        ASSERT_TRUE(db->prune(c.maxItems).ok());

        QStringList expected;
        for (int i = c.pinned - 1; i >= 0; --i)
            expected.push_back(QStringLiteral("p%1").arg(i));
        // Newest first: with 10 unpinned and 3 left this gives u9, u8 and u7.
        for (int i = c.unpinned - 1; i >= c.unpinned - c.unpinnedLeft; --i)
            expected.push_back(QStringLiteral("u%1").arg(i));
        EXPECT_EQ(texts(everything(*db)), expected);
    }
}

// When times are equal, pruning must break the tie as the listing does, or entries shown at the
// top would vanish while lower ones stayed.
TEST(ClipboardDBPrune, EqualTimesKeepTheFirstListed)
{
    auto db = openInMemory();
    ASSERT_TRUE(db);
    for (int i = 0; i < 6; ++i)
        mustInsert(*db, textItem(QString::number(i), 7));
    const auto listed = everything(*db);
    ASSERT_TRUE(db->prune(2).ok());
    EXPECT_EQ(everything(*db), listed.mid(0, 2));
}

// As the database's opening checks it: one index entry a row, the newest row among them.
constexpr char kIndexInStep[] =
    "SELECT (SELECT COUNT(*) FROM clipboard_items) = (SELECT COUNT(*) FROM clipboard_items_fts_docsize) "
    "AND (SELECT MAX(rowid) FROM clipboard_items) IS (SELECT MAX(id) FROM clipboard_items_fts_docsize);";
// An underscore matches any character in LIKE, so each one is escaped to match only itself.
constexpr char kIndexTriggers[] = "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' "
                                  "AND name LIKE 'clipboard\\_items\\_fts\\_%' ESCAPE '\\';";

// Many rows' index entries go wholesale, a few row by row: either way the index stays in
// step with the rows, keeps its triggers, searches find what the texts hold, and rows
// written afterwards (taking the freed row ids again) are indexed.
TEST(ClipboardDBClearAndPrune, TheSearchIndexStaysInStep)
{
    using Change = ClipboardDBResult<void> (*)(ClipboardDB&);
    struct Case {
        const char* name;
        int pinned, unpinned;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        Change change;
        std::int64_t left;
    };
    // The cases fall on both sides of the choice between wholesale and row by row. Of 12 rows,
    // prune(5) removes 7 and prune(10) only 2. Clearing the unpinned removes 9 of 12 in one case
    // and 3 of 12 in the other.
    const Case cases[] = {
        {"clear all", 3, 9, [](ClipboardDB& db) { return db.clearAll(false); }, 0},
        {"clear an empty history", 0, 0, [](ClipboardDB& db) { return db.clearAll(false); }, 0},
        {"clear unpinned, most rows unpinned", 3, 9, [](ClipboardDB& db) { return db.clearAll(true); }, 3},
        {"clear unpinned, most rows pinned", 9, 3, [](ClipboardDB& db) { return db.clearAll(true); }, 9},
        {"prune most rows", 3, 9, [](ClipboardDB& db) { return db.prune(5); }, 5},
        {"prune a few rows", 3, 9, [](ClipboardDB& db) { return db.prune(10); }, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // The database is a real file because the index is inspected through a second connection,
        // which could not see into a private in-memory one.
        const QString path = dir.filePath(u"clipboard.sqlite3"_qs);
        auto db = openFile(path);
        ASSERT_TRUE(db && db->hasTrigramIndex());
        for (int i = 0; i < c.pinned; ++i)
            mustInsert(*db, textItem(QStringLiteral("pinned alpha %1").arg(i), i, std::nullopt, true));
        for (int i = 0; i < c.unpinned; ++i)
            mustInsert(*db, textItem(QStringLiteral("loose bravo %1").arg(i), 100 + i, u"org.example.Editor"_qs));
        ASSERT_TRUE(c.change(*db).ok());
        EXPECT_EQ(*db->count(), c.left);
        for (int i = 0; i < 3; ++i)
            mustInsert(*db, textItem(QStringLiteral("later charlie %1").arg(i), 1000 + i));
        // Deletes a single row after the larger change, so the step for one row is tried on the
        // index that change left behind.
        ASSERT_TRUE(db->deleteItem(everything(*db).constLast().id).ok());
        EXPECT_EQ(foreignValue(path, kIndexInStep), 1);
        EXPECT_EQ(foreignValue(path, kIndexTriggers), 3);
        // The expected results come from the listed entries, not from the index under test.
        const SearchOracle oracle(everything(*db));
        // "later ch" and "o 1" run across a space, "editor" occurs only in the source id and in
        // another case, and "xyz" occurs nowhere.
        for (const char* query : {"alpha", "bravo", "charlie", "later ch", "pinned", "editor", "o 1", "xyz"}) {
            const auto found = db->search(QString::fromLatin1(query), 100);
            ASSERT_TRUE(found.ok());
            EXPECT_EQ(texts(*found), texts(oracle.search(QString::fromLatin1(query), 100))) << query;
        }
    }
}

// A database file with its managed folder, and files inside and outside of it.
class ClipboardDBFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The temporary folder may itself be reached through a link. Resolving it first keeps the
        // paths here comparable with those the database works out.
        root_ = QDir(dir_.path()).canonicalPath();
        blobs_ = root_ + u"/app/clipboard_blobs"_qs;
        // Opening a database does not make the image folder, so it is made here.
        ASSERT_TRUE(QDir().mkpath(blobs_));
        db_ = openFile(root_ + u"/app/clipboard.sqlite3"_qs);
        ASSERT_TRUE(db_);
        // If the database managed some other folder, the checks that a file was kept would pass
        // without proving anything.
        ASSERT_EQ(db_->managedBlobsDirectoryURL(), blobs_ + u'/');
    }

    // Returns the path so that a test can make and name a file in one line. That return value is
    // also why EXPECT_TRUE is used, as ASSERT_TRUE works only in functions returning nothing.
    QString makeFile(const QString& path, const QByteArray& bytes = "png")
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Adding a path a second time as text makes a separate entry that refers to the same file,
    // which is how the tests get shared files.
    ClipboardItem addImage(const QString& path, double seconds, bool pinned = false,
                           ClipboardItemKind kind = ClipboardItemKind::image)
    {
        ClipboardDB::NewItem item;
        item.kind = kind;
        item.imagePath = path;
        item.imageData = path.toUtf8(); // distinct content per path
        item.text = kind == ClipboardItemKind::text ? std::optional<QString>(u"caption"_qs) : std::nullopt;
        item.createdAt = at(seconds);
        item.isPinned = pinned;
        return mustInsert(*db_, item);
    }

    // QFileInfo::exists follows links and reports a dangling one as missing, so links are asked
    // about separately.
    static bool exists(const QString& path) { return QFileInfo(path).exists() || QFileInfo(path).isSymLink(); }

    QTemporaryDir dir_;
    QString root_, blobs_;
    // Declared last and so destroyed first: the database is closed before the temporary folder is
    // removed.
    std::unique_ptr<ClipboardDB> db_;
};

TEST_F(ClipboardDBFiles, PruneRemovesOnlyUnreferencedFilesInsideTheFolder)
{
    const QString gone = makeFile(blobs_ + u"/gone.png"_qs);
    const QString kept = makeFile(blobs_ + u"/kept.png"_qs);
    const QString shared = makeFile(blobs_ + u"/shared.png"_qs);
    const QString spelled = makeFile(blobs_ + u"/spelled.png"_qs);
    const QString outside = makeFile(root_ + u"/outside.png"_qs);
    const QString escaping = makeFile(root_ + u"/app/escaping.png"_qs);

    addImage(gone, 1);
    addImage(shared, 2);
    addImage(spelled, 3);
    addImage(outside, 4);
    // The path begins with the image folder's name but leads out of it, so comparing the beginning
    // of the text would not be enough.
    addImage(blobs_ + u"/../escaping.png"_qs, 5);
    addImage(shared, 10, false, ClipboardItemKind::text);                               // same file, other entry
    // There is no folder "sub", so the path has to be simplified as text before it can be matched
    // with the other spelling.
    addImage(blobs_ + u"/./sub/../spelled.png"_qs, 11, false, ClipboardItemKind::text); // same file, other spelling
    addImage(kept, 12);

    // Eight entries are stored and the three newest stay, at times 10, 11 and 12. The first five
    // lose their rows, but only gone.png is both inside the folder and no longer referred to.
    ASSERT_TRUE(db_->prune(3).ok());
    EXPECT_EQ(*db_->count(), 3);
    EXPECT_FALSE(exists(gone));
    EXPECT_TRUE(exists(kept));
    EXPECT_TRUE(exists(shared));
    EXPECT_TRUE(exists(spelled));
    EXPECT_TRUE(exists(outside));
    EXPECT_TRUE(exists(escaping));
}

TEST_F(ClipboardDBFiles, SymbolicLinksAreNeverFollowedOutOfTheFolder)
{
    const QString elsewhere = root_ + u"/elsewhere"_qs;
    const QString victim = makeFile(elsewhere + u"/victim.png"_qs);
    const QString target = makeFile(root_ + u"/target.png"_qs);
    ASSERT_TRUE(QFile::link(elsewhere, blobs_ + u"/linked-dir"_qs));
    ASSERT_TRUE(QFile::link(target, blobs_ + u"/alias.png"_qs));

    // The path lies in the image folder by name, but its parent is a link, so the file itself is
    // elsewhere and must stay.
    addImage(blobs_ + u"/linked-dir/victim.png"_qs, 1);
    addImage(blobs_ + u"/alias.png"_qs, 2);
    ASSERT_TRUE(db_->clearAll(false).ok());

    EXPECT_TRUE(exists(victim));
    EXPECT_TRUE(exists(target));
    EXPECT_FALSE(exists(blobs_ + u"/alias.png"_qs)); // the link itself lies inside and goes
    EXPECT_TRUE(QFileInfo(blobs_ + u"/linked-dir"_qs).isSymLink());
}

TEST_F(ClipboardDBFiles, ClearKeepingPinnedKeepsTheirFiles)
{
    const QString pinned = makeFile(blobs_ + u"/pinned.png"_qs);
    const QString loose = makeFile(blobs_ + u"/loose.png"_qs);
    addImage(pinned, 1, true);
    addImage(loose, 2);
    mustInsert(*db_, textItem(u"text"_qs, 3));

    ASSERT_TRUE(db_->clearAll(true).ok());
    EXPECT_EQ(*db_->count(), 1);
    EXPECT_TRUE(exists(pinned));
    EXPECT_FALSE(exists(loose));

    // Without the keep-pinned argument the pinned entry goes too, and its file with it.
    ASSERT_TRUE(db_->clearAll(false).ok());
    EXPECT_EQ(*db_->count(), 0);
    EXPECT_FALSE(exists(pinned));
    EXPECT_TRUE(QFileInfo(blobs_).isDir()); // the folder itself stays
}

TEST_F(ClipboardDBFiles, DeleteRemovesTheFileUnlessStillUsed)
{
    const QString solo = makeFile(blobs_ + u"/solo.png"_qs);
    const QString shared = makeFile(blobs_ + u"/shared.png"_qs);
    const auto soloItem = addImage(solo, 1);
    const auto sharedItem = addImage(shared, 2);
    const auto captioned = addImage(shared, 3, false, ClipboardItemKind::text);

    ASSERT_TRUE(db_->deleteItem(soloItem.id).ok());
    EXPECT_FALSE(exists(solo));
    // The captioned entry still refers to the file, so it goes only with the last of the two,
    // below.
    ASSERT_TRUE(db_->deleteItem(sharedItem.id).ok());
    EXPECT_TRUE(exists(shared));
    ASSERT_TRUE(db_->deleteItem(captioned.id).ok());
    EXPECT_FALSE(exists(shared));
    // Deleting an id that is not stored counts as success.
    EXPECT_TRUE(db_->deleteItem(QUuid::createUuid()).ok());
}

// A failure part-way leaves every row and every file as it was.
TEST_F(ClipboardDBFiles, FailedPruneOrClearChangesNothing)
{
    const QString picture = makeFile(blobs_ + u"/picture.png"_qs);
    addImage(picture, 1);
    mustInsert(*db_, textItem(u"guarded"_qs, 2));
    mustInsert(*db_, textItem(u"newest"_qs, 3));
    // The trigger makes SQLite abort as soon as the row "guarded" is to be deleted, while other
    // rows may go.
    runForeignSql(*db_->databaseURL(),
                  "CREATE TRIGGER refuse BEFORE DELETE ON clipboard_items WHEN old.text_content = 'guarded' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;");

    const auto before = everything(*db_);
    // Keeping one entry would remove both "picture" and "guarded". The refusal of one must bring
    // back the other.
    const auto pruned = db_->prune(1);
    ASSERT_FALSE(pruned.ok());
    // The text given to RAISE arrives as the message of the error.
    EXPECT_EQ(pruned.error(), ClipboardDBError::stepFailed(u"refused"_qs));
    const auto cleared = db_->clearAll(false);
    ASSERT_FALSE(cleared.ok());
    EXPECT_EQ(cleared.error().code, ClipboardDBError::Code::stepFailed);
    EXPECT_EQ(everything(*db_), before);
    // The file can still be there only if files are left alone until the rows are really gone.
    EXPECT_TRUE(exists(picture));
    EXPECT_EQ(foreignValue(*db_->databaseURL(), kIndexInStep), 1) << "the index as it was, its triggers too";
    EXPECT_EQ(foreignValue(*db_->databaseURL(), kIndexTriggers), 3);
}

// Without an image folder the database has no files of its own to manage, so clearing removes the
// row and leaves the file it names.
TEST(ClipboardDBFilesInMemory, NoManagedFolderMeansNoRemoval)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.png"_qs);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto db = openInMemory();
    ASSERT_TRUE(db);
    EXPECT_FALSE(db->databaseURL());
    EXPECT_FALSE(db->managedBlobsDirectoryURL());
    ClipboardDB::NewItem item;
    item.kind = ClipboardItemKind::image;
    item.imagePath = path;
    item.createdAt = at(1);
    mustInsert(*db, item);
    ASSERT_TRUE(db->clearAll(false).ok());
    EXPECT_TRUE(QFileInfo::exists(path));

    // Given a folder, an in-memory store manages it.
    auto managed = ClipboardDB::open(std::nullopt, true, dir.path());
    ASSERT_TRUE(managed.ok());
    // The same entry and file as before: now that the file lies directly in the managed folder,
    // clearing deletes it.
    mustInsert(**managed, item);
    ASSERT_TRUE((*managed)->clearAll(false).ok());
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
