// A list of URLs kept as their encoded texts: what it tells without a QUrl is what a QUrl
// would tell, and the history stores and reads it as before.

#include "ClipboardTestSupport.hpp"

#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/FileURLList.hpp"
#include "core/Storage/JsonWriter.hpp"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qm;

namespace {

// The encoded texts, a line feed between two.
QByteArray lines(const FileURLList& list)
{
    QByteArrayList texts;
    for (qsizetype i = 0; i < list.size(); ++i)
        texts << list.encodedAt(i);
    return texts.join('\n');
}

// A valid local file's URL that QUrl writes back exactly as it came.
bool writtenBackAsItCame(const QByteArray& text)
{
    const QUrl url(QString::fromUtf8(text), QUrl::StrictMode);
    return url.isValid() && url.isLocalFile() && url.toEncoded() == text;
}

TEST(FileURLList, TellsAnEncodedLocalFileAsQUrlWould)
{
    // Each byte, plain and percent-encoded in either case, alone in a path: exactly those
    // QUrl keeps as they are, but "?" and "#", which end the path.
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray hex = QByteArray::number(byte, 16).rightJustified(2, '0');
        for (const QByteArray& piece : {QByteArray(1, static_cast<char>(byte)), "%" + hex.toUpper(), "%" + hex}) {
            const QByteArray text = "file:///a" + piece + "b";
            const bool pathEnds = byte == '?' || byte == '#';
            EXPECT_EQ(FileURLList::isEncodedLocalFile(text),
                      writtenBackAsItCame(text) && !(pathEnds && piece.size() == 1))
                << text.toStdString();
        }
    }
    // Mixed at random: never a text QUrl would take otherwise, and its path read as QUrl reads it.
    const char* const pieces[] = {"a",   "Z",   "0",      "-",      "~",   "!",   "$",   "&",   "'",       "(",
                                  "*",   "+",   ",",      ";",      "=",   ":",   "@",   "/",   "[",       "]",
                                  "?",   "#",   " ",      "\"",     "\\",  "%",   "%2F", "%2f", "%41",     "%7E",
                                  "%25", "%00", "%C3%A4", "%c3%a4", "%FF", "%80", "%E2", "//",  "\xc3\xa9"};
    QRandomGenerator random(20240611);
    int told = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray text = "file:///";
        for (int n = static_cast<int>(random.bounded(8)); n > 0; --n)
            text += pieces[random.bounded(static_cast<quint32>(std::size(pieces)))];
        if (!FileURLList::isEncodedLocalFile(text))
            continue;
        ++told;
        ASSERT_TRUE(writtenBackAsItCame(text)) << text.toStdString();
        FileURLList list;
        ASSERT_TRUE(list.appendText(text, true));
        EXPECT_EQ(list.localFileAt(0), QUrl(QString::fromUtf8(text)).toLocalFile()) << text.toStdString();
        EXPECT_EQ(list.at(0), QUrl(QString::fromUtf8(text), QUrl::StrictMode));
    }
    EXPECT_GT(told, 1000);
}

TEST(FileURLList, TakesTheURLsATextNamesInTheirEncodedForm)
{
    struct Case {
        const char* text;
        bool localFileOnly;
        const char* kept; // nullptr: not taken
    };
    const Case cases[] = {
        {"file:///tmp/a%20b.txt", true, "file:///tmp/a%20b.txt"},
        {"file:///tmp/%c3%a4.txt", true, "file:///tmp/%C3%A4.txt"},
        {"file:///tmp/\xc3\xa4.txt", true, "file:///tmp/%C3%A4.txt"},
        {"file:///tmp/a b.txt", true, nullptr},
        {"FILE:///A", true, "file:///A"},
        {"file://localhost/srv/x", true, "file://localhost/srv/x"},
        {"file:///tmp/%7Ename", true, "file:///tmp/~name"},
        {"https://example.org/", true, nullptr},
        {"https://example.org/", false, "https://example.org/"},
        {"not a url", false, nullptr},
        {"file:///tmp/100%", true, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FileURLList list;
        EXPECT_EQ(FileURLList::namesURL(c.text, c.localFileOnly), c.kept != nullptr);
        EXPECT_EQ(list.appendText(c.text, c.localFileOnly), c.kept != nullptr);
        if (c.kept) {
            ASSERT_EQ(list.size(), 1);
            EXPECT_EQ(list.encodedAt(0), QByteArray(c.kept));
            EXPECT_EQ(list.at(0).toEncoded(), QByteArray(c.kept));
        } else {
            EXPECT_TRUE(list.isEmpty());
        }
    }
}

TEST(FileURLList, KeepsEveryURLItIsGivenAndItsPaths)
{
    const QList<QUrl> urls = {QUrl::fromLocalFile("/tmp/a b.txt"), QUrl("https://example.org/x%20y?q=1"),
                              QUrl::fromLocalFile("/home/u/\u00e4/"), QUrl::fromLocalFile("/")};
    const FileURLList list(urls);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list.toList(), urls);
    EXPECT_EQ(list.first(), urls.first());
    EXPECT_EQ(lines(list),
              QByteArray("file:///tmp/a%20b.txt\nhttps://example.org/x%20y?q=1\n"
                         "file:///home/u/%C3%A4/\nfile:///"));
    EXPECT_EQ(list.encodedSize(), lines(list).size());
    EXPECT_EQ(list.localFileAt(0), "/tmp/a b.txt");
    EXPECT_EQ(list.localFileAt(1), std::nullopt);
    EXPECT_EQ(list.pathAt(1), "/x y");
    EXPECT_EQ(list.pathAt(2), "/home/u/\u00e4/");
    EXPECT_EQ(list.pathAt(3), "/");
    EXPECT_EQ(list, FileURLList(urls));
    EXPECT_EQ(qHash(list), qHash(FileURLList(urls)));
    EXPECT_NE(list, FileURLList(urls.first(3)));
    EXPECT_TRUE(FileURLList().isEmpty());
}

// A folder's files share their folder's path: kept once, whatever is asked of the list.
TEST(FileURLList, TheSharedBeginningIsKeptOnceAndChangesNothingElse)
{
    QList<QUrl> urls;
    for (const char* name : {"IMG 1.jpg", "IMG 12.jpg", "notes.txt", "IMG 2.jpg"})
        urls << QUrl::fromLocalFile(QStringLiteral("/home/ada/Pictures/") + QString::fromLatin1(name));
    const FileURLList squeezed(urls);
    FileURLList whole;
    for (const QUrl& url : urls)
        whole.append(url);
    EXPECT_EQ(squeezed, whole);
    EXPECT_EQ(qHash(squeezed), qHash(whole));
    EXPECT_EQ(lines(squeezed), lines(whole));
    EXPECT_EQ(squeezed.encodedSize(), whole.encodedSize());
    EXPECT_EQ(squeezed.toList(), urls);
    std::size_t pieces = 0;
    squeezed.forEachEncoded([&](QByteArrayView prefix, QByteArrayView rest) {
        EXPECT_EQ(prefix, QByteArrayView("file:///home/ada/Pictures/"));
        EXPECT_EQ(prefix.toByteArray() + rest.toByteArray(), squeezed.encodedAt(static_cast<qsizetype>(pieces++)));
    });
    EXPECT_EQ(pieces, 4U);

    // Letters in either case, within the shared path, within a name and across the two;
    // never across two URLs.
    const std::pair<const char*, bool> pieceCases[] = {
        {"pictures", true},
        {"img%2012", true},
        {"pictures/notes", true},
        {"file:///home/ada/pictures/img%201.jpg", true},
        {"jpg", true},
        {"txt", true},
        {"es/img", true},
        {"es/imgx", false},
        {"/n", true},
        {"/x", false},
        {"ada/pictures/img%202.jpgx", false},
        {"jpgfile", false},
        {"g%201", true},
        {"txtimg", false},
    };
    for (const auto& [piece, found] : pieceCases) {
        EXPECT_EQ(squeezed.anyContains(piece), found) << piece;
        EXPECT_EQ(whole.anyContains(piece), found) << piece;
    }
    EXPECT_FALSE(FileURLList().anyContains("a"));

    // A URL added that does not share the beginning keeps every text whole.
    FileURLList more = squeezed;
    more.append(QUrl::fromLocalFile("/srv/x"));
    EXPECT_EQ(more.toList(), urls + QList<QUrl>{QUrl::fromLocalFile("/srv/x")});
    EXPECT_EQ(squeezed.toList(), urls) << "the copy it came from is as it was";
    EXPECT_NE(more, squeezed);
}

TEST(FileURLList, TheHistoryStoresAListAsTheHouseJsonWriterWritesIt)
{
    const QList<QUrl> urls = {QUrl::fromLocalFile("/tmp/a b.txt"), QUrl::fromLocalFile("/srv/\u00e4,\"q\".txt"),
                              QUrl("https://example.org/p?q=1#f")};
    nlohmann::json array = nlohmann::json::array();
    for (const QUrl& url : urls)
        array.push_back(url.toEncoded().toStdString());
    EXPECT_EQ(ClipboardDB::storedFileURLs(urls), JsonWriter::compact(array));
    EXPECT_EQ(ClipboardDB::storedFileURLs({}), QByteArray());
}

// Lists another program wrote, in any JSON form: read as the JSON says, every text that is a
// valid URL kept in its encoded form; anything but an array of texts gives no files.
TEST(FileURLList, TheHistoryReadsAStoredListInAnyJsonForm)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"(["file:\/\/\/a","file:\/\/\/b"])", "file:///a\nfile:///b"},
        {R"( [ "file:///a" ,
             "file:///b" ] )",
         "file:///a\nfile:///b"},
        {"\xef\xbb\xbf[\"file:///a\"]", "file:///a"},
        {R"(["file:\u002f\u002f\u002fa"])", "file:///a"},
        {R"(["file:///%c3%a4", "file:///\u00e4"])", "file:///%C3%A4\nfile:///%C3%A4"},
        {R"(["", "not a url", "file:///a b", "file:///c"])", "file:///c"},
        {R"(["https:\/\/example.org\/"])", "https://example.org/"},
        {R"(["file:///a"] x)", ""},
        {R"(["file:///a", null])", ""},
        {R"(["file:///a")", ""},
        {R"({"file:///a": 1})", ""},
        {R"("file:///a")", ""},
        {"[]", ""},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clipboard.sqlite3"));
    auto db = clipboardtest::openFile(path);
    ASSERT_TRUE(db);
    ClipboardDB::NewItem files;
    files.kind = ClipboardItemKind::files;
    files.fileURLs = {QUrl::fromLocalFile("/placeholder")};
    files.createdAt = clipboardtest::at(1);
    clipboardtest::mustInsert(*db, files);
    for (const auto& [stored, read] : cases) {
        SCOPED_TRACE(stored);
        QByteArray sql = "UPDATE clipboard_items SET file_urls_json = '" + QByteArray(stored).replace("'", "''") + "';";
        clipboardtest::runForeignSql(path, sql.constData());
        const QList<ClipboardItem> all = clipboardtest::everything(*db);
        ASSERT_EQ(all.size(), 1);
        EXPECT_EQ(lines(all.first().fileURLs), QByteArray(read));
    }
}

} // namespace
