#include "ClipboardTestSupport.hpp"
#include "support/FileStates.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qm;
using namespace qm::clipboardtest;
using namespace qm::test;

namespace {

// What another program's database looks like from outside: its tables and journal mode.
QString describe(const QString& path)
{
    sqlite3* handle = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READONLY, nullptr);
    QStringList parts;
    for (const char* sql : {"SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master ORDER BY name);",
                            "PRAGMA journal_mode;"}) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            parts << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(handle);
    return parts.join(u" | ");
}

} // namespace

// A link where the database or one of its journal files belongs is never opened through:
// another program's database stays exactly as it was (no tables of ours, no write-ahead
// journal), a dangling link creates nothing where it points, and the link is set aside like
// a damaged database so that the history works again, private, in the data folder.
TEST(ClipboardDBHostileFiles, ALinkInPlaceOfTheDatabaseIsSetAsideNeverFollowed)
{
    struct Case {
        const char* name;
        const char* linked; // "", "-wal" or "-shm"
        bool targetExists;
    };
    const Case cases[] = {
        {"the database, to another program's", "", true},
        {"the database, to nothing", "", false},
        {"the write-ahead journal, to another file", "-wal", true},
        {"the shared-memory file, to nothing", "-shm", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const mode_t previousMask = ::umask(022);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"data/clipboard.sqlite3"_qs);
        ASSERT_TRUE(QDir().mkpath(dir.filePath(u"data"_qs)));
        const QString target = dir.filePath(u"other.db"_qs);
        if (c.targetExists)
            runForeignSql(target, "CREATE TABLE notes (body TEXT);");
        const QString before = describe(target);
        ASSERT_TRUE(makeLink(target, path + QLatin1String(c.linked)));

        auto opened = ClipboardDB::openSettingAsideDamaged(path);
        ASSERT_TRUE(opened.ok()) << opened.error().message.toStdString();
        EXPECT_EQ(opened->setAsidePath, path + u".corrupt"_qs);
        EXPECT_TRUE(isLink(path + u".corrupt"_qs + QLatin1String(c.linked)));
        mustInsert(*opened->database, textItem(u"history works again"_qs, 1));
        EXPECT_EQ(modeOf(path), 0600);
        opened->database.reset();
        if (c.targetExists)
            EXPECT_EQ(describe(target), before);
        else
            EXPECT_FALSE(QFileInfo::exists(target)) << "nothing made through the link";
        ::umask(previousMask);
    }
}

// A data folder the user keeps elsewhere through a link of their own is used as it is.
TEST(ClipboardDBHostileFiles, ADataFolderReachedThroughALinkStillOpens)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"real"_qs)));
    ASSERT_TRUE(makeLink(dir.filePath(u"real"_qs), dir.filePath(u"linked"_qs)));
    auto db = openFile(dir.filePath(u"linked/clipboard.sqlite3"_qs));
    ASSERT_TRUE(db);
    mustInsert(*db, textItem(u"kept"_qs, 1));
    EXPECT_TRUE(QFileInfo(dir.filePath(u"real/clipboard.sqlite3"_qs)).isFile());
}

// A table of another shape cannot hold the history: the file is left untouched by `open`,
// and set aside like a damaged one at start, so that the history is not off for good.
TEST(ClipboardDBHostileFiles, ATableOfAnotherShapeIsSetAside)
{
    struct Case {
        const char* name;
        const char* sql;
    };
    const Case cases[] = {
        {"a column missing",
         "CREATE TABLE clipboard_items (id TEXT PRIMARY KEY, kind TEXT, text_content TEXT, image_path TEXT, "
         "file_urls_json TEXT, color_hex TEXT, source_app_bundle_id TEXT, is_pinned INTEGER, content_hash TEXT);"},
        {"a table of other columns", "CREATE TABLE clipboard_items (x, y);"},
        {"without rowid",
         "CREATE TABLE clipboard_items (id TEXT PRIMARY KEY, kind TEXT, text_content TEXT, image_path TEXT, "
         "file_urls_json TEXT, color_hex TEXT, source_app_bundle_id TEXT, created_at REAL, is_pinned INTEGER, "
         "content_hash TEXT) WITHOUT ROWID;"},
        {"a view", "CREATE TABLE t (x); CREATE VIEW clipboard_items AS SELECT x FROM t;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"clipboard.sqlite3"_qs);
        runForeignSql(path, c.sql);
        const QString before = describe(path);

        auto refused = ClipboardDB::open(path);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, ClipboardDBError::Code::wrongSchema) << refused.error().message.toStdString();
        EXPECT_EQ(describe(path), before) << "no table, index or journal mode of ours";

        auto opened = ClipboardDB::openSettingAsideDamaged(path);
        ASSERT_TRUE(opened.ok()) << opened.error().message.toStdString();
        EXPECT_EQ(opened->setAsidePath, path + u".corrupt"_qs);
        EXPECT_EQ(describe(path + u".corrupt"_qs), before);
        mustInsert(*opened->database, textItem(u"history works again"_qs, 1));
        EXPECT_EQ(texts(everything(*opened->database)), QStringList{u"history works again"_qs});
    }
}

// Only group and other bits are taken away, from the database and from image files an
// earlier version left readable; a database the user made unreadable or read-only is not
// opened, and keeps its mode.
TEST(ClipboardDBHostileFiles, PermissionsAreOnlyEverTakenAway)
{
    const mode_t previousMask = ::umask(022);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"clipboard.sqlite3"_qs);
    const QString blobs = dir.filePath(u"clipboard_blobs"_qs);
    ASSERT_TRUE(openFile(path));
    ASSERT_TRUE(QDir().mkpath(blobs));
    QFile image(blobs + u"/0123.png"_qs);
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.close();
    ASSERT_TRUE(makeLink(image.fileName(), blobs + u"/link.png"_qs));
    const QString outsider = dir.filePath(u"outsider.png"_qs);
    QFile(outsider).open(QIODevice::WriteOnly);
    ASSERT_TRUE(makeLink(outsider, blobs + u"/outside.png"_qs));
    for (const QString& each : {path, image.fileName(), outsider})
        ::chmod(QFile::encodeName(each).constData(), 0644);
    ::chmod(QFile::encodeName(blobs).constData(), 0755);

    ASSERT_TRUE(openFile(path));
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(modeOf(blobs), 0700);
    EXPECT_EQ(modeOf(image.fileName()), 0600);
    EXPECT_EQ(modeOf(outsider), 0644) << "a link is not followed";

    for (const int mode : {0000, 0400, 0200}) {
        SCOPED_TRACE(mode);
        ::chmod(QFile::encodeName(path).constData(), mode);
        auto refused = ClipboardDB::openSettingAsideDamaged(path);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, ClipboardDBError::Code::fileSystemFailed);
        EXPECT_EQ(modeOf(path), mode);
        EXPECT_FALSE(QFileInfo::exists(path + u".corrupt"_qs));
    }
    ::umask(previousMask);
}

// Image files are removed only inside the image folder itself, never through a link in its
// place: what the link points to is not ours.
TEST(ClipboardDBHostileFiles, NoImageIsRemovedThroughALinkInPlaceOfTheFolder)
{
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath(u"elsewhere"_qs);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    QFile picture(elsewhere + u"/picture.png"_qs);
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    ASSERT_TRUE(makeLink(elsewhere, dir.filePath(u"clipboard_blobs"_qs)));
    auto db = openFile(dir.filePath(u"clipboard.sqlite3"_qs));
    ASSERT_TRUE(db);
    ClipboardDB::NewItem image;
    image.kind = ClipboardItemKind::image;
    image.imagePath = dir.filePath(u"clipboard_blobs/picture.png"_qs);
    image.imageData = QByteArray("png bytes");
    image.createdAt = at(1);
    const ClipboardItem stored = mustInsert(*db, image);
    ASSERT_TRUE(db->deleteItem(stored.id).ok());
    EXPECT_EQ(*db->count(), 0);
    EXPECT_TRUE(QFileInfo::exists(picture.fileName()));
}
