/*
 * Tests the shelf's store by itself, without panel or module: staging files, images and texts,
 * keeping a selection, and removing items and the files behind them. Each test has a temporary
 * home and makes its store in the body. The constructor already purges leftovers, so whatever a
 * store should find is put in place before it. User files are listed by path, and their sizes and
 * any losses arrive from checks that waitForChecks() waits for. Images and texts are written to
 * shelfFolder(), and their sizes are known at once.
 */
#include "app/Modules/FileShelf/FileShelfStore.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "support/TempDataHome.hpp"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm {
namespace {

// Uses lstat, so a link answers for itself and not for its target. The struct starts as zeros, so
// a failed call gives 0, which matches no mode expected below. The mask drops the file type and
// keeps the permission bits.
mode_t modeOf(const QString& path)
{
    struct stat info { };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

class FileShelfStoreTest : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(userFolder()); }

    QString userFolder() const { return home.path(QStringLiteral("files")); }
    // Spelled out here rather than asked of the store, so that a test can put files or a link
    // there before a store exists.
    QString shelfFolder() const { return home.runtimeDir() + QStringLiteral("/quillmoor/shelf"); }
    // Overwrites a file of the same name. The default contents are 10 bytes, and size checks below
    // count on that: two files make 20 bytes, five make 50.
    QString userFile(const QString& name, const QByteArray& contents = "0123456789") const
    {
        const QString path = userFolder() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }
    // Hidden and system entries are included, so a stray temporary file or a dangling link would
    // be counted too.
    QStringList shelfFiles() const { return QDir(shelfFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    // A missing or unreadable file gives empty bytes, so a match with real contents also proves
    // that the file is there.
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Outlives the stores, which are local to the test bodies, so their folders are still there
    // when they are destroyed.
    test::TempDataHome home;
};

TEST_F(FileShelfStoreTest, StagesEachFileOnceByItsCleanedAbsolutePath)
{
    FileShelfStore store;
    const QString a = userFile(QStringLiteral("a.txt"));
    const QString b = userFile(QStringLiteral("b.txt"));
    QSignalSpy changed(&store, &FileShelfStore::itemsChanged);

    // The same file twice in one call, and once more through a "." component.
    EXPECT_EQ(store.addFileURLs({QUrl::fromLocalFile(a), QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)}), 2);
    EXPECT_EQ(store.addFileURLs({QUrl::fromLocalFile(userFolder() + QStringLiteral("/./a.txt"))}), 0);
    EXPECT_EQ(store.addFileURLs({QUrl(QStringLiteral("https://example.org/a.txt"))}), 0);
    ASSERT_EQ(store.items().size(), 2);
    // The two calls that added nothing sent no signal.
    EXPECT_EQ(changed.count(), 1);
    // A reference into the store's list. The checks fill in size and type of this same item, and
    // the lines below read them through it. Staging or removing while it is held could leave it
    // dangling.
    const FileShelfItem& first = store.items().at(0);
    EXPECT_EQ(first.path, a);
    EXPECT_EQ(first.displayName(), QStringLiteral("a.txt"));
    EXPECT_EQ(first.kind, ShelfItemKind::file);
    EXPECT_FALSE(first.isTemporaryGeneratedFile);
    EXPECT_EQ(store.selectedItemID(), first.id); // the first add fills an empty selection

    // What the files tell comes a moment later, from beside the UI thread.
    QSignalSpy updated(&store, &FileShelfStore::itemsUpdated);
    store.waitForChecks();
    // One signal covers both files of the batch.
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(first.byteSize, 10);
    EXPECT_EQ(first.type, QStringLiteral("text/plain"));
    EXPECT_EQ(store.totalFormattedSize(LocalizationManager(AppLanguage::en)), QStringLiteral("20 bytes"));
}

TEST_F(FileShelfStoreTest, KindsComeFromTheExtensionAndFoldersWeighNothing)
{
    FileShelfStore store;
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString photo = userFolder() + QStringLiteral("/photo.png");
    ASSERT_TRUE(red.save(photo));
    const QString disguised = userFile(QStringLiteral("notes.jpg"), "plain text, not a picture");
    const QString folder = userFolder() + QStringLiteral("/Album.png");
    QDir().mkpath(folder);
    // 5000 bytes inside the folder, so that a size added up from its contents would show. The
    // folder has to exist first, as userFile() makes none.
    userFile(QStringLiteral("Album.png/inside.txt"), QByteArray(5000, 'x'));

    EXPECT_EQ(store.addFileURLs({QUrl::fromLocalFile(photo), QUrl::fromLocalFile(disguised),
                                 QUrl::fromLocalFile(folder), QUrl::fromLocalFile(userFile("data.bin"))}),
              4);
    store.waitForChecks();
    const QList<FileShelfItem>& items = store.items();
    EXPECT_EQ(items.at(0).kind, ShelfItemKind::image);
    EXPECT_EQ(items.at(1).kind, ShelfItemKind::image); // the name decides, not the contents
    EXPECT_EQ(items.at(2).kind, ShelfItemKind::image);
    EXPECT_EQ(items.at(2).byteSize, 0);
    EXPECT_TRUE(items.at(2).isFolder);
    EXPECT_EQ(items.at(3).kind, ShelfItemKind::file);
}

TEST_F(FileShelfStoreTest, WritesImagesAsPrivatePngFilesWithUniqueNames)
{
    FileShelfStore store;
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // The name carries the time in seconds. Reading the clock before and after the writes brackets
    // it, even if a second passes in between.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(store.addImage(picture, QStringLiteral("Image")));
    // Base and time may now be equal, so the four hex digits have to keep the names apart.
    ASSERT_TRUE(store.addImage(picture, QStringLiteral("Image"))); // the same second
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    EXPECT_FALSE(store.addImage(QImage(), QStringLiteral("Image")));

    ASSERT_EQ(store.items().size(), 2);
    const FileShelfItem& item = store.items().at(0);
    const QRegularExpression name(QStringLiteral("^Image-(\\d+)-[0-9A-F]{4}\\.png$"));
    const auto match = name.match(item.displayName());
    ASSERT_TRUE(match.hasMatch()) << item.displayName().toStdString();
    EXPECT_GE(match.captured(1).toLongLong(), before);
    EXPECT_LE(match.captured(1).toLongLong(), after);
    EXPECT_NE(store.items().at(1).displayName(), item.displayName());
    EXPECT_EQ(item.path, shelfFolder() + QLatin1Char('/') + item.displayName());
    EXPECT_EQ(item.kind, ShelfItemKind::image);
    EXPECT_TRUE(item.isTemporaryGeneratedFile);
    // No waitForChecks() is needed: the store knows the size of a file it has just written.
    EXPECT_EQ(item.byteSize, QFileInfo(item.path).size());
    EXPECT_EQ(QImage(item.path).size(), QSize(8, 6));
    EXPECT_EQ(modeOf(item.path), 0600u);
    EXPECT_EQ(modeOf(shelfFolder()), 0700u);
}

TEST_F(FileShelfStoreTest, NamesTextFilesAfterTheirFirstLineAndKeepTheWholeText)
{
    struct Case {
        QString text;
        QString base;
    };
    // The name is the first line that is not blank, trimmed, with a dash for characters such as /
    // and :, and cut to 24 characters. The third case has 30 and loses its last six.
    const QList<Case> cases = {
        {QStringLiteral("  \n\nMeeting notes\nsecond line\n  "), QStringLiteral("Meeting notes")},
        {QStringLiteral("a/b:c"), QStringLiteral("a-b-c")},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz0123"), QStringLiteral("abcdefghijklmnopqrstuvwx")},
        // Characters, not code units: "e" with a combining accent is one character.
        {QStringLiteral("e\u0301").repeated(30), QStringLiteral("e\u0301").repeated(24)},
        {QStringLiteral("👍🏽👍🏽"), QStringLiteral("👍🏽👍🏽")},
        // Windows line ends, and control characters that would cut or garble a name.
        {QStringLiteral("first\r\nsecond"), QStringLiteral("first")},
        {QStringLiteral("tab\tand") + QChar(u'\0') + QStringLiteral("nul"), QStringLiteral("tab-and-nul")},
    };
    // The accented case keeps 24 pairs, which are 48 code units; a cut at 24 units would leave
    // twelve characters.
    for (const Case& c : cases) {
        EXPECT_EQ(FileShelfStore::textBaseName(c.text), c.base) << c.text.toStdString();
    }
    // However long its characters, a name stays within the 255 bytes a file name holds.
    const QString heavy =
        QString(24, QChar(u'a')).replace(QLatin1String("a"), QStringLiteral("a") + QString(20, QChar(0x0301)));
    // Each character is a letter of one byte and 20 accents of two, 41 bytes, so 24 of them would
    // take 984. The limit of 200 leaves room for the dash, four digits and extension that follow,
    // nine bytes more.
    EXPECT_LE(FileShelfStore::textBaseName(heavy).toUtf8().size(), 200);

    FileShelfStore store;
    const QString text = QStringLiteral("\n  Report: Q3/Q4 numbers\nmore\n");
    ASSERT_TRUE(store.addText(text));
    const FileShelfItem& item = store.items().constFirst();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Report- Q3-Q4 numbers-[0-9A-F]{4}\\.txt$"))
                    .match(item.displayName())
                    .hasMatch())
        << item.displayName().toStdString();
    // The file gets the text as it came, with its leading blanks and last line break; trimming and
    // dashes concern the name alone.
    EXPECT_EQ(contents(item.path), text.toUtf8());
    EXPECT_EQ(item.byteSize, text.toUtf8().size());
    EXPECT_EQ(item.kind, ShelfItemKind::text);
    EXPECT_EQ(modeOf(item.path), 0600u);

    // Only white space: nothing staged, nothing written.
    EXPECT_FALSE(store.addText(QStringLiteral(" \n\t\r\n ")));
    EXPECT_EQ(store.items().size(), 1);
    EXPECT_EQ(shelfFiles().size(), 1);
}

TEST_F(FileShelfStoreTest, RemovingKeepsTheSelectionValid)
{
    FileShelfStore store;
    store.addFileURLs(
        {QUrl::fromLocalFile(userFile("1")), QUrl::fromLocalFile(userFile("2")), QUrl::fromLocalFile(userFile("3"))});
    const QUuid first = store.items().at(0).id;
    const QUuid second = store.items().at(1).id;
    const QUuid third = store.items().at(2).id;

    store.setSelectedItemID(third);
    store.removeItem(second); // another item: the selection stays
    EXPECT_EQ(store.selectedItemID(), third);
    store.removeItem(third); // the selected one: the first remaining is selected
    EXPECT_EQ(store.selectedItemID(), first);
    store.removeItem(QUuid::createUuid()); // unknown: nothing
    EXPECT_EQ(store.items().size(), 1);
    // An id that is not on the shelf clears the selection instead of being kept, so no selection
    // points at a missing item.
    store.setSelectedItemID(QUuid::createUuid());
    EXPECT_FALSE(store.selectedItemID());
    store.removeItem(first);
    EXPECT_FALSE(store.selectedItemID());
}

// Files deleted or renamed under the shelf drop out once a look beside the UI thread finds
// them gone; items staged or removed while it looked keep their places, and the runs of
// neighbours that went are told last run first, each by the indexes it had.
TEST_F(FileShelfStoreTest, PruningDropsItemsWhoseFilesAreGoneAndTellsEachRun)
{
    FileShelfStore store;
    QList<QUrl> urls;
    for (int i = 0; i < 8; ++i) {
        urls << QUrl::fromLocalFile(userFile(QStringLiteral("f%1").arg(i)));
    }
    store.addFileURLs(urls);
    store.waitForChecks();
    const QUuid third = store.items().at(2).id;
    store.setSelectedItemID(store.items().at(0).id);

    // A first look with all files in place must drop nothing; the later result then comes from the
    // files that went.
    store.pruneMissingFiles();
    store.waitForChecks();
    EXPECT_EQ(store.items().size(), 8);

    ASSERT_TRUE(QFile::remove(urls.at(0).toLocalFile()));
    ASSERT_TRUE(QFile::rename(urls.at(1).toLocalFile(), userFolder() + QStringLiteral("/renamed")));
    ASSERT_TRUE(QFile::remove(urls.at(5).toLocalFile()));
    QSignalSpy removed(&store, &FileShelfStore::itemsRemoved);
    // This look begins with f0 to f7 on the shelf. The two calls after it shift the rows, so its
    // findings have to be matched to items, not to the row numbers of that moment.
    store.pruneMissingFiles();
    // Meanwhile the user unstages one and stages another.
    store.removeItem(third);
    store.addFileURLs({QUrl::fromLocalFile(userFile(QStringLiteral("late")))});
    EXPECT_EQ(store.items().size(), 8) << "nothing goes before the look is done";
    store.waitForChecks();

    QStringList names;
    for (const FileShelfItem& item : store.items()) {
        names << item.displayName();
    }
    EXPECT_EQ(names, (QStringList{"f3", "f4", "f6", "f7", "late"}));
    // The arguments are first row and count. Without f2 the list reads f0 f1 f3 f4 f5 f6 f7 late,
    // which puts f5 at row 4. Had rows 0 and 1 been told first, f5 would have moved to 2.
    ASSERT_EQ(removed.count(), 3);
    EXPECT_EQ(removed.at(0), (QList<QVariant>{2, 1})); // "third", at once
    EXPECT_EQ(removed.at(1), (QList<QVariant>{4, 1})); // f5, where it stood after that
    EXPECT_EQ(removed.at(2), (QList<QVariant>{0, 2})); // f0 and f1
    EXPECT_EQ(store.selectedItemID(), store.items().constFirst().id); // the selected one went
    EXPECT_EQ(store.totalBytes(), 5 * 10);
}

TEST_F(FileShelfStoreTest, DeletesOnlyTheFilesItGenerated)
{
    const QString mine = userFile(QStringLiteral("mine.txt"));
    {
        FileShelfStore store;
        store.addFileURLs({QUrl::fromLocalFile(mine)});
        ASSERT_TRUE(store.addText(QStringLiteral("hello")));
        ASSERT_TRUE(store.addText(QStringLiteral("world")));
        // A copy, not a reference: removeItem() takes the item out of the list, and its path is
        // still needed afterwards.
        const FileShelfItem text = store.items().at(1);
        store.removeItem(text.id);
        EXPECT_FALSE(QFileInfo::exists(text.path));
        store.clearAll();
        EXPECT_TRUE(store.items().isEmpty());
        EXPECT_TRUE(shelfFiles().isEmpty());
        EXPECT_EQ(contents(mine), QByteArray("0123456789"));
    }

    // A new store purges what an earlier run generated, and nothing else: not a file of
    // another name, not a link, and never what a link points at.
    const QString leftover = shelfFolder() + QStringLiteral("/Image-1700000000-AB12.png");
    QFile(leftover).open(QIODevice::WriteOnly);
    const QString foreign = shelfFolder() + QStringLiteral("/notes.txt");
    QFile(foreign).open(QIODevice::WriteOnly);
    // The name fits the generated form, so being a link is the one thing that spares it.
    const QString link = shelfFolder() + QStringLiteral("/planted-ABCD.txt");
    ASSERT_TRUE(QFile::link(mine, link));
    FileShelfStore again;
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(mine), QByteArray("0123456789"));
}

TEST_F(FileShelfStoreTest, AFolderThatFailsItsCheckIsNeverUsed)
{
    // Another user's trick: the shelf folder is a link to a folder of the victim's.
    const QString victim = userFolder();
    // Named like a generated file, so a purge that followed the link would delete it.
    const QString kept = userFile(QStringLiteral("Image-1700000000-AB12.png"));
    // The parent is made as it should be, private to its owner, so that the check fails on the
    // link itself.
    QDir().mkpath(home.runtimeDir() + QStringLiteral("/quillmoor"));
    ::chmod(QFile::encodeName(home.runtimeDir() + QStringLiteral("/quillmoor")).constData(), 0700);
    ASSERT_TRUE(QFile::link(victim, shelfFolder()));

    FileShelfStore store;
    // The result holds either a folder or the error. With the error in it, texts and images are
    // both refused.
    EXPECT_TRUE(std::holds_alternative<RuntimeFolderError>(store.tempDirectory()));
    EXPECT_FALSE(store.addText(QStringLiteral("secret")));
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    EXPECT_FALSE(store.addImage(picture, QStringLiteral("Image")));
    store.purgeTempDirectory();
    EXPECT_TRUE(QFileInfo::exists(kept));
    // The one file is the one put there above: neither the text nor the picture was written
    // through the link.
    EXPECT_EQ(QDir(victim).entryList(QDir::Files).size(), 1);
}

TEST_F(FileShelfStoreTest, GeneratedNamesAreRecognisedStrictly)
{
    // The form is a base that is not empty, a dash, four upper-case hex digits, and .png or .txt.
    // The refusals miss it by lower case, a G, another extension, no base and no suffix. A new
    // store deletes leftovers of this form, so a looser match could cost files the shelf did not
    // write.
    EXPECT_TRUE(FileShelfStore::isGeneratedFileName(u"Image-1700000000-0F9A.png"));
    EXPECT_TRUE(FileShelfStore::isGeneratedFileName(u"Notes-ABCD.txt"));
    EXPECT_FALSE(FileShelfStore::isGeneratedFileName(u"Notes-abcd.txt"));
    EXPECT_FALSE(FileShelfStore::isGeneratedFileName(u"Notes-ABCG.txt"));
    EXPECT_FALSE(FileShelfStore::isGeneratedFileName(u"Notes-ABCD.jpg"));
    EXPECT_FALSE(FileShelfStore::isGeneratedFileName(u"-ABCD.txt"));
    EXPECT_FALSE(FileShelfStore::isGeneratedFileName(u"report.txt"));
}

} // namespace
} // namespace qm
