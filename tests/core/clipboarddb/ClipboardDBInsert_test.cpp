/*
 * Checks what insert does with the entries it is given, each time on a new in-memory database. The
 * small builders make image, colour and file entries, with textItem from the shared support for
 * plain text. Pairs of inserts show when a second entry is taken for the first, and further tests
 * cover what such a repeat changes, how fields read back, an invalid time and calls from several
 * threads. Results are judged by the returned item together with the row count or the full
 * listing, so a row too many shows up as well as a wrong answer.
 */
#include "ClipboardTestSupport.hpp"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace qm;
using namespace qm::clipboardtest;

namespace {

// An empty optional means no bytes were given. The entry is then known by the file at the path, or
// by the path itself if that file cannot be read.
ClipboardDB::NewItem image(std::optional<QByteArray> bytes, const QString& path, double seconds = 1)
{
    ClipboardDB::NewItem item;
    item.kind = ClipboardItemKind::image;
    item.imageData = std::move(bytes);
    item.imagePath = path;
    item.createdAt = at(seconds);
    return item;
}

// The time is fixed, so two colours made here can differ only in their text and hex value.
ClipboardDB::NewItem colour(std::optional<QString> text, const QString& hex)
{
    ClipboardDB::NewItem item;
    item.kind = ClipboardItemKind::color;
    item.text = std::move(text);
    item.colorHex = hex;
    item.createdAt = at(1);
    return item;
}

ClipboardDB::NewItem files(QList<QUrl> urls)
{
    ClipboardDB::NewItem item;
    item.kind = ClipboardItemKind::files;
    item.fileURLs = std::move(urls);
    item.createdAt = at(1);
    return item;
}

// Inserts two entries into an empty database per case. The same entry gives equal ids and one row,
// different entries give two ids and two rows.
TEST(ClipboardDBInsert, DuplicateDetectionTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString readable = dir.filePath(u"on-disk.png"_qs);
    {
        // The file is closed at the end of this block, so its bytes are on disk before a case has
        // the database read them.
        QFile file(readable);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PNG-BYTES");
    }
    const QUrl a = QUrl::fromLocalFile(u"/tmp/a"_qs), b = QUrl::fromLocalFile(u"/tmp/b"_qs);

    struct Case {
        const char* name;
        ClipboardDB::NewItem first, second;
        bool sameEntry;
    };
    // Colour shows how text and value are treated differently: #ff8800 and #FF8800 without text
    // are one entry, but with the same spellings also given as text they are two, since text is
    // compared by case.
    const Case cases[] = {
        {"same text, other time, source and pin", textItem(u"abc"_qs, 1, u"a"_qs),
         textItem(u"abc"_qs, 9, u"b"_qs, true), true},
        {"text differs in case", textItem(u"abc"_qs, 1), textItem(u"ABC"_qs, 2), false},
        {"text differs in trailing space", textItem(u"abc"_qs, 1), textItem(u"abc "_qs, 2), false},
        {"equal image bytes at different paths", image("PNG", u"/b/1.png"_qs), image("PNG", u"/b/2.png"_qs), true},
        {"different image bytes at one path", image("PNG", u"/b/1.png"_qs), image("GIF", u"/b/1.png"_qs), false},
        {"unreadable image file, same path", image({}, u"/nowhere/x.png"_qs), image({}, u"/nowhere/x.png"_qs), true},
        {"unreadable image files, other paths", image({}, u"/nowhere/x.png"_qs), image({}, u"/nowhere/y.png"_qs),
         false},
        {"file read when no bytes are given", image("PNG-BYTES", u"/b/elsewhere.png"_qs), image({}, readable), true},
        {"colour only, either case", colour({}, u"#ff8800"_qs), colour({}, u"#FF8800"_qs), true},
        {"colour with text, text keeps case", colour(u"#ff8800"_qs, u"#ff8800"_qs),
         colour(u"#FF8800"_qs, u"#FF8800"_qs), false},
        {"file URLs in the same order", files({a, b}), files({a, b}), true},
        {"file URLs in another order", files({a, b}), files({b, a}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case keeps the pair of one case from matching entries of
        // another.
        auto db = openInMemory();
        ASSERT_TRUE(db);
        const ClipboardItem first = mustInsert(*db, c.first);
        const ClipboardItem second = mustInsert(*db, c.second);
        EXPECT_EQ(first.id == second.id, c.sameEntry);
        EXPECT_EQ(*db->count(), c.sameEntry ? 1 : 2);
    }
}

// A repeat moves the existing row to a new time instead of adding one, and leaves its id, pin and
// hash alone.
TEST(ClipboardDBInsert, DuplicateRefreshesOnlyTimeAndSource)
{
    auto db = openInMemory();
    ASSERT_TRUE(db);
    const ClipboardItem first = mustInsert(*db, textItem(u"abc"_qs, 1, u"org.first"_qs, true));
    // Without a newer entry in between, the front position checked at the end would not show that
    // the repeat moved up from time 1.
    mustInsert(*db, textItem(u"other"_qs, 2));

    const ClipboardItem again = mustInsert(*db, textItem(u"abc"_qs, 5, u"org.second"_qs, false));
    EXPECT_EQ(again.id, first.id);
    EXPECT_TRUE(again.isPinned); // the pin argument of a duplicate is not used
    EXPECT_EQ(again.createdAt, at(5));
    EXPECT_EQ(again.sourceAppBundleID, u"org.second"_qs);
    EXPECT_EQ(again.contentHash, first.contentHash);

    const ClipboardItem noSource = mustInsert(*db, textItem(u"abc"_qs, 7));
    EXPECT_EQ(noSource.sourceAppBundleID, u"org.second"_qs); // kept when none is given
    EXPECT_EQ(noSource.createdAt, at(7));

    const auto all = everything(*db);
    // Four inserts leave two rows, because the three of "abc" share one.
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.front(), noSource); // what insert returned is what is stored
}

// Fills text, image path and colour on an entry of the files kind, since the fields beyond what
// the kind needs have to be stored too. The URLs cover a space and percent-encoded characters.
TEST(ClipboardDBInsert, StoredFieldsReadBackUnchanged)
{
    auto db = openInMemory();
    ASSERT_TRUE(db);
    ClipboardDB::NewItem item =
        files({QUrl::fromLocalFile(u"/home/u/My Report.pdf"_qs), QUrl(u"file:///tmp/r%C3%A9sum%C3%A9"_qs)});
    item.text = u"  keeps spaces\n"_qs;
    item.imagePath = u"/b/x.png"_qs;
    item.colorHex = u"#abc"_qs;
    item.sourceAppBundleID = u"org.gnome.Nautilus"_qs;
    item.createdAt = QDateTime::fromMSecsSinceEpoch(1'712'345'678'901LL, Qt::UTC); // keeps milliseconds
    const ClipboardItem stored = mustInsert(*db, item);
    EXPECT_EQ(stored.fileURLs, item.fileURLs);
    EXPECT_EQ(stored.createdAt, item.createdAt);
    EXPECT_FALSE(stored.isPinned);
    EXPECT_EQ(stored.contentHash.size(), 64);
    EXPECT_EQ(everything(*db), QList<ClipboardItem>{stored});
}

// A default-constructed QDateTime is invalid. The refusal comes back as an error value, and the
// count shows that no row was written.
TEST(ClipboardDBInsert, InvalidTimeIsRefused)
{
    auto db = openInMemory();
    ASSERT_TRUE(db);
    ClipboardDB::NewItem item = textItem(u"x"_qs, 1);
    item.createdAt = QDateTime();
    const auto result = db->insert(item);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, ClipboardDBError::Code::stepFailed);
    EXPECT_EQ(*db->count(), 0);
}

TEST(ClipboardDBInsert, ConcurrentCallersAreSerialised)
{
    auto db = openInMemory();
    ASSERT_TRUE(db);
    std::vector<std::thread> threads;
    // The threads only add to this counter, and it is compared after all of them have been joined.
    std::atomic<int> failures = 0;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop goes on changing it. The
        // database and the counter are captured by reference and outlive the threads, which are
        // joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                if (!db->insert(textItem(QStringLiteral("t%1-%2").arg(t).arg(i), i)).ok())
                    ++failures;
                // All threads insert the same text, so they compete for one row. There are never
                // more than 201 rows, so prune(1000) runs alongside without removing one.
                if (!db->insert(textItem(u"shared"_qs, i)).ok() || !db->search(u"t1-"_qs, 5).ok()
                    || !db->prune(1000).ok())
                    ++failures;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    // Four threads with 50 texts of their own make 200 rows, and the shared text adds one: 201.
    EXPECT_EQ(*db->count(), 4 * 50 + 1);
}

} // namespace
