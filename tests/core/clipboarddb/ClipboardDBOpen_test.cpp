/*
 * Checks what opening a database makes, accepts, repairs and refuses. Most tests work on a file in
 * a temporary folder, prepared as garbage, as another program's table or by an earlier opening,
 * and then open it and look at the entries, the files and their modes. A separate SQLite
 * connection reads or changes the file where the class under test should not be its own witness.
 * Closing matters for the order of steps: a database is closed before its file is reopened as at a
 * next start.
 */
#include "ClipboardTestSupport.hpp"

#include "core/Brand/AppBrand.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

using namespace qm;
using namespace qm::clipboardtest;

namespace {

// Reads one value through a read-only connection of its own: the first column of the first row, as
// text, so a count of two comes back as "2". A statement that fails or gives no row leaves the
// string empty.
QString foreignScalar(const QString& databasePath, const char* sql)
{
    sqlite3* handle = nullptr;
    sqlite3_open_v2(databasePath.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    QString value;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    // The text belongs to the statement, so it has been copied into the QString before this point.
    // Finalizing a null statement, as after a failed prepare, does nothing.
    sqlite3_finalize(statement);
    sqlite3_close_v2(handle);
    return value;
}

// The table alone, without the indexes, triggers and search index that opening adds.
constexpr char kSharedSchemaOnly[] =
    "CREATE TABLE clipboard_items (id TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, text_content TEXT, "
    "image_path TEXT, file_urls_json TEXT, color_hex TEXT, source_app_bundle_id TEXT, created_at REAL NOT NULL, "
    "is_pinned INTEGER NOT NULL DEFAULT 0, content_hash TEXT NOT NULL UNIQUE);";

TEST(ClipboardDBOpen, DefaultLocationInTheApplicationFolder)
{
    auto db = ClipboardDB::open();
    ASSERT_TRUE(db.ok()) << db.error().message.toStdString();
    const QString folder = AppBrand::defaultApplicationSupportURL();
    EXPECT_TRUE(folder.startsWith(QFile::decodeName(qgetenv("XDG_DATA_HOME"))));
    EXPECT_EQ((*db)->databaseURL(), folder + u"clipboard.sqlite3"_qs);
    EXPECT_EQ((*db)->managedBlobsDirectoryURL(), folder + u"clipboard_blobs/"_qs);
    EXPECT_TRUE(QFileInfo::exists(folder + u"clipboard.sqlite3"_qs));
    EXPECT_FALSE(QFileInfo::exists(folder + u"clipboard_blobs"_qs)); // made by whoever writes images
    // Write-ahead mode is recorded in the database file, which is why a second connection can see
    // it.
    EXPECT_EQ(foreignScalar(*(*db)->databaseURL(), "PRAGMA journal_mode;"), u"wal"_qs);
}

TEST(ClipboardDBOpen, FailuresAreErrorValues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This file serves two cases: as a parent folder it cannot hold anything, and as a database it
    // lacks the header every SQLite file begins with.
    QFile plain(dir.filePath(u"plain-file"_qs));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(QByteArray(4096, 'x'));
    plain.close();
    QDir(dir.path()).mkdir(u"a-folder"_qs);

    struct Case {
        const char* name;
        QString path;
        ClipboardDBError::Code code;
    };
    const Case cases[] = {
        {"the database path is a folder", dir.filePath(u"a-folder"_qs), ClipboardDBError::Code::openFailed},
        {"the parent folder is a file", dir.filePath(u"plain-file/clipboard.sqlite3"_qs),
         ClipboardDBError::Code::fileSystemFailed},
        {"the file is no database", dir.filePath(u"plain-file"_qs), ClipboardDBError::Code::notADatabase},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto db = ClipboardDB::open(c.path);
        ASSERT_FALSE(db.ok());
        EXPECT_EQ(db.error().code, c.code);
        EXPECT_FALSE(db.error().message.isEmpty());
    }
    // Errors compare by value, so this pins the message as well as the code. The wording is
    // SQLite's own.
    EXPECT_EQ(ClipboardDB::open(dir.filePath(u"plain-file"_qs)).error(),
              ClipboardDBError::notADatabase(u"file is not a database"_qs));
}

// Garbage where the database belongs is moved aside with its journal files, bytes intact,
// and a new database takes its place; the result says so. The next start finds nothing amiss,
// and one that finds garbage again keeps it beside the first copy, never over it.
TEST(ClipboardDBOpen, ADamagedDatabaseIsSetAsideAndANewOneStarted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"clipboard.sqlite3"_qs);
    const QByteArray garbage(8192, '\x5a');
    // ASSERT_TRUE needs a function that returns nothing, and a failure leaves only this lambda.
    // The file is closed on return, so the bytes are written before the database is opened.
    const auto write = [](const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    write(path, garbage);
    write(path + u"-wal"_qs, "stale journal");
    // The garbage has no -shm file of its own. If this leftover stayed, SQLite would take it for
    // part of the copy about to get the name .corrupt, so it has to go.
    write(path + u".corrupt-shm"_qs, "from an older copy");

    auto opened = ClipboardDB::openSettingAsideDamaged(path);
    ASSERT_TRUE(opened.ok()) << opened.error().message.toStdString();
    EXPECT_EQ(opened->setAsidePath, path + u".corrupt"_qs);
    // The marker tells a file that cannot be opened from one that is empty.
    const auto read = [](const QString& file) {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<none>");
    };
    EXPECT_EQ(read(path + u".corrupt"_qs), garbage);
    EXPECT_EQ(read(path + u".corrupt-wal"_qs), "stale journal");
    EXPECT_FALSE(QFileInfo::exists(path + u".corrupt-shm"_qs));
    mustInsert(*opened->database, textItem(u"history works again"_qs, 1));
    // Closes the database, so that the next opening is a real new start on the file.
    opened->database.reset();

    auto again = ClipboardDB::openSettingAsideDamaged(path);
    ASSERT_TRUE(again.ok());
    // No path means nothing was set aside. The entry found below shows that the database of the
    // first start is still in use.
    EXPECT_FALSE(again->setAsidePath);
    EXPECT_EQ(texts(everything(*again->database)), QStringList{u"history works again"_qs});
    again->database.reset();

    const QByteArray other(8192, '\x33');
    // Journal files left by the working database would belong to bytes that are about to be
    // overwritten.
    QFile::remove(path + u"-wal"_qs);
    QFile::remove(path + u"-shm"_qs);
    write(path, other);
    auto damagedAgain = ClipboardDB::openSettingAsideDamaged(path);
    ASSERT_TRUE(damagedAgain.ok()) << damagedAgain.error().message.toStdString();
    // The name .corrupt is taken, so a number goes in before the ending, and the first copy keeps
    // both its bytes and its journal.
    EXPECT_EQ(damagedAgain->setAsidePath, path + u".1.corrupt"_qs);
    EXPECT_EQ(read(path + u".1.corrupt"_qs), other);
    EXPECT_EQ(read(path + u".corrupt"_qs), garbage);
    EXPECT_EQ(read(path + u".corrupt-wal"_qs), "stale journal");
}

// Failures that are not a damaged file are returned as they are, and nothing is moved.
TEST(ClipboardDBOpen, OtherFailuresSetNothingAside)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(u"clipboard.sqlite3"_qs);
    auto opened = ClipboardDB::openSettingAsideDamaged(dir.filePath(u"clipboard.sqlite3"_qs));
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(opened.error().code, ClipboardDBError::Code::openFailed);
    // The folder in the database's place must still be there under its own name.
    EXPECT_TRUE(QFileInfo(dir.filePath(u"clipboard.sqlite3"_qs)).isDir());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"clipboard.sqlite3.corrupt"_qs)));
}

// The history is the user's alone: the database, its journal files and the folders made for
// it are 0600 and 0700 under the usual umask, and an older open database is closed.
TEST(ClipboardDBOpen, FilesAndFoldersArePrivate)
{
    // Under this mask new files would usually get 0644 and new folders 0755, so the stricter modes
    // checked below cannot come from the mask. It applies to the whole process and is put back at
    // the end.
    const mode_t previousMask = ::umask(022);
    QTemporaryDir dir;
    // Gives the permission bits without the file type, or -1 if there is nothing at the path.
    // lstat looks at a link itself, not at its target.
    const auto modeOf = [](const QString& path) {
        struct stat info { };
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    const QString path = dir.filePath(u"new/folder/clipboard.sqlite3"_qs);
    {
        auto db = openFile(path);
        ASSERT_TRUE(db);
        mustInsert(*db, textItem(u"private words"_qs, 1));
        EXPECT_EQ(modeOf(dir.filePath(u"new"_qs)), 0700);
        EXPECT_EQ(modeOf(dir.filePath(u"new/folder"_qs)), 0700);
        // Checked while the database is open, because SQLite removes the -wal and -shm files when
        // the last connection closes.
        for (const char* part : {"", "-wal", "-shm"})
            EXPECT_EQ(modeOf(path + QLatin1String(part)), 0600) << part;
    }
    const QString blobs = dir.filePath(u"new/folder/clipboard_blobs"_qs);
    // The folder and the database are given the wider modes of an older installation.
    QDir().mkpath(blobs);
    ::chmod(QFile::encodeName(blobs).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    // Opening alone must narrow the modes. The database is closed again at once.
    EXPECT_TRUE(openFile(path));
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(modeOf(blobs), 0700);
    ::umask(previousMask);
}

// Compares the full listing from before closing with the one after, then checks that search and
// the recognition of duplicates also work on the stored rows.
TEST(ClipboardDBOpen, ReopeningKeepsEverything)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"nested/deeper/clipboard.sqlite3"_qs);
    QList<ClipboardItem> before;
    {
        auto db = openFile(path);
        ASSERT_TRUE(db);
        mustInsert(*db, textItem(u"first words"_qs, 1, u"org.a"_qs));
        ClipboardDB::NewItem file;
        file.kind = ClipboardItemKind::files;
        file.fileURLs = {QUrl::fromLocalFile(u"/srv/shared files/plan.odt"_qs)};
        file.createdAt = at(2);
        mustInsert(*db, file);
        const auto pinned = mustInsert(*db, textItem(u"pinned words"_qs, 3));
        ASSERT_TRUE(db->togglePin(pinned.id).ok());
        before = everything(*db);
    }
    auto db = openFile(path);
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->hasTrigramIndex());
    EXPECT_EQ(everything(*db), before);
    EXPECT_EQ(texts(*db->search(u"words"_qs, 5)), (QStringList{u"pinned words"_qs, u"first words"_qs}));
    // The path is found with a plain space, although the URL writes it as %20 in its encoded form.
    EXPECT_EQ(db->search(u"shared files/plan"_qs, 5)->size(), 1);
    // Known content is still recognised after reopening.
    EXPECT_EQ(mustInsert(*db, textItem(u"first words"_qs, 9)).id, before.back().id);
}

// Rows written by another program: the shared table without our extras, ids in lower
// case, kinds we do not know, hashes missing, broken file lists.
TEST(ClipboardDBOpen, ExistingDatabaseOfAnotherProgram)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"clipboard.sqlite3"_qs);
    {
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &handle), SQLITE_OK);
        // A looser table than ours, so that rows we must skip can exist at all.
        ASSERT_EQ(
            sqlite3_exec(handle,
                         "CREATE TABLE clipboard_items (id TEXT PRIMARY KEY, kind TEXT, text_content TEXT, "
                         "image_path TEXT, file_urls_json TEXT, color_hex TEXT, source_app_bundle_id TEXT, "
                         "created_at REAL, is_pinned INTEGER, content_hash TEXT UNIQUE);"
                         "INSERT INTO clipboard_items VALUES ('0b7c3c5e-7f2a-4c1e-9d0b-2f6d3e4a5b6c', 'text', "
                         "'lower id row', NULL, NULL, NULL, NULL, 100.5, 2, 'h1');"
                         "INSERT INTO clipboard_items VALUES ('1B7C3C5E-7F2A-4C1E-9D0B-2F6D3E4A5B6C', 'sound', "
                         "'unknown kind', NULL, NULL, NULL, NULL, 101, 0, 'h2');"
                         "INSERT INTO clipboard_items VALUES ('2B7C3C5E-7F2A-4C1E-9D0B-2F6D3E4A5B6C', 'text', "
                         "'no hash', NULL, NULL, NULL, NULL, 102, 0, NULL);"
                         "INSERT INTO clipboard_items VALUES ('not-a-uuid', 'text', 'bad id', NULL, NULL, NULL, "
                         "NULL, 103, 0, 'h3');"
                         "INSERT INTO clipboard_items VALUES ('3B7C3C5E-7F2A-4C1E-9D0B-2F6D3E4A5B6C', 'files', "
                         "'broken list', NULL, '[\"file:\\/\\/\\/a\", 7]', NULL, NULL, 104, 0, 'h4');"
                         "INSERT INTO clipboard_items VALUES ('4B7C3C5E-7F2A-4C1E-9D0B-2F6D3E4A5B6C', 'files', "
                         "'one good url', NULL, '[\"file:\\/\\/\\/ok\", \"not a url\"]', NULL, NULL, 105, 0, 'h5');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        // The foreign connection is closed first, so the opening below meets a finished file.
        sqlite3_close(handle);
    }
    auto db = openFile(path);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->hasTrigramIndex());
    const auto all = everything(*db);
    // Three of the six rows are skipped: the unknown kind, the missing hash and the bad id. Of the
    // rest, the pinned row comes first in spite of its time 100.5, then 105 and 104.
    EXPECT_EQ(texts(all), (QStringList{u"lower id row"_qs, u"one good url"_qs, u"broken list"_qs}));
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].id, QUuid(u"0B7C3C5E-7F2A-4C1E-9D0B-2F6D3E4A5B6C"_qs));
    EXPECT_TRUE(all[0].isPinned); // any non-zero value
    // A string that is no usable URL is dropped from the list and the good one stays. A list
    // holding something other than strings, like the 7 in the next row, gives no URLs at all.
    EXPECT_EQ(all[1].fileURLs.toList(), QList<QUrl>{QUrl(u"file:///ok"_qs)});
    EXPECT_TRUE(all[2].fileURLs.isEmpty());
    // The count covers all rows in the table, including those the listing skips.
    EXPECT_EQ(*db->count(), 6);
    // The rows written before our index existed are found through it.
    EXPECT_EQ(texts(*db->search(u"row"_qs, 5)), QStringList{u"lower id row"_qs});
    // The text matches, but a row of unknown kind must not come up in a search either.
    EXPECT_EQ(texts(*db->search(u"unknown"_qs, 5)), QStringList{});

    // The lower-case id is reached by the same UUID.
    auto toggled = db->togglePin(all[0].id);
    // The stored pin was 2, so toggling has to treat it as set and clear it, not add to it.
    ASSERT_TRUE(toggled.ok() && toggled->has_value());
    EXPECT_FALSE((*toggled)->isPinned);
    ASSERT_TRUE(db->deleteItem(all[0].id).ok());
    // One row fewer shows that the delete matched the lower-case id. Deleting an unknown id
    // succeeds too, so success alone would not prove it.
    EXPECT_EQ(*db->count(), 5);
}

// The index is kept up by triggers, so a row written while one is missing goes unindexed. Opening
// has to notice the gap, index the row and restore the trigger.
TEST(ClipboardDBOpen, IndexCatchesUpWithRowsWrittenWithoutIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"clipboard.sqlite3"_qs);
    {
        auto db = openFile(path);
        ASSERT_TRUE(db);
        mustInsert(*db, textItem(u"indexed row"_qs, 1));
    }
    // Another program drops our triggers and writes a row the index never saw.
    runForeignSql(path,
                  "DROP TRIGGER clipboard_items_fts_after_insert;"
                  "INSERT INTO clipboard_items VALUES ('5B7C3C5E-7F2A-4C1E-9D0B-2F6D3E4A5B6C', 'text', 'stray row', "
                  "NULL, NULL, NULL, NULL, 1700000005, 0, 'stray');");
    auto db = openFile(path);
    ASSERT_TRUE(db);
    // Both rows are found, the stray one first because its time is later.
    EXPECT_EQ(texts(*db->search(u"row"_qs, 5)), (QStringList{u"stray row"_qs, u"indexed row"_qs}));
    mustInsert(*db, textItem(u"later row"_qs, 9));
    EXPECT_EQ(db->search(u"later"_qs, 5)->size(), 1); // triggers are back
}

TEST(ClipboardDBOpen, ExistingSharedSchemaIsUsedAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"clipboard.sqlite3"_qs);
    runForeignSql(path, kSharedSchemaOnly);
    auto db = openFile(path);
    ASSERT_TRUE(db);
    // SQLite keeps the text of a CREATE TABLE as it was given, without the final semicolon, hence
    // the chopped character. Equal text shows that the table was neither rebuilt nor altered.
    EXPECT_EQ(foreignScalar(path, "SELECT sql FROM sqlite_master WHERE name = 'clipboard_items';"),
              QString::fromLatin1(kSharedSchemaOnly).chopped(1));
    // The two indexes are added beside the table, which does not change its own definition.
    EXPECT_EQ(foreignScalar(path,
                            "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name IN "
                            "('idx_clipboard_created_at', 'idx_clipboard_pinned');"),
              u"2"_qs);
}

} // namespace
