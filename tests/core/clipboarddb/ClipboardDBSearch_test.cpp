/*
 * Checks what ClipboardDB::search returns in three ways: hand-written answers over a small fixed
 * history, comparison with SearchOracle over random histories, and queries around SQLite's pattern
 * length limit. The fixture fills an in-memory database and reduces each hit to a short string, so
 * one list states both the matches and their order. The random tests read the stored rows back and
 * build the oracle from them, which has to happen after the last insert. Each query then goes to
 * both sides, and the complete item lists must be equal.
 */
#include "ClipboardSearchOracle.hpp"
#include "ClipboardTestSupport.hpp"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace qm;
using namespace qm::clipboardtest;

namespace {

// Holds twelve rows with times 1 to 12 in order of insertion, so newest first is the reverse of
// SetUp: the picture (12) leads and "50% off today" (1) comes last. A new row or a changed order
// here shifts the expected lists of the tests below.
class ClipboardDBSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        db_ = openInMemory();
        ASSERT_TRUE(db_);
        // Without the index, the queries of three or more characters would not exercise the lookup
        // these tests are meant to cover.
        ASSERT_TRUE(db_->hasTrigramIndex());
        double t = 0;
        // The accented capital stands in a literal of its own because the C after \x89 would
        // otherwise be read as a further hex digit. "axb" is there to be matched wrongly if the
        // underscore of "a_b" acted as a wildcard.
        for (const char* text : {"50% off today", "5000 offers", "a_b", "axb", "back\\slash", "Hello World",
                                 "\xc3\x89"
                                 "COLE normale",
                                 "say \"quoted\""})
            mustInsert(*db_, textItem(QString::fromUtf8(text), ++t));
        ClipboardDB::NewItem file;
        file.kind = ClipboardItemKind::files;
        file.fileURLs = {QUrl::fromLocalFile(u"/home/u/Reports/Q1 summary.pdf"_qs)};
        file.createdAt = at(++t);
        mustInsert(*db_, file);
        ClipboardDB::NewItem colour;
        colour.kind = ClipboardItemKind::color;
        colour.text = colour.colorHex = u"#FF8800"_qs;
        colour.createdAt = at(++t);
        mustInsert(*db_, colour);
        mustInsert(*db_, textItem(u"copied in a terminal"_qs, ++t, u"org.gnome.Terminal"_qs));
        // Has no text, so that "zebra" (in its path) and "image" (its kind) can be shown to find
        // nothing.
        ClipboardDB::NewItem picture;
        picture.kind = ClipboardItemKind::image;
        picture.imagePath = u"/tmp/blobs/zebra.png"_qs;
        picture.imageData = QByteArray("png");
        picture.createdAt = at(++t);
        mustInsert(*db_, picture);
    }

    // Turns each hit into one string: the name of the first file, else the text, else "<image>"
    // for a row without text. A failed search is recorded and gives an empty list, so a test that
    // expects no hits still fails on an error.
    QStringList found(const QString& query, std::int64_t limit = 100)
    {
        auto result = db_->search(query, limit);
        EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message.toStdString());
        QStringList out;
        for (const ClipboardItem& item : result.ok() ? *result : QList<ClipboardItem>{}) {
            if (item.kind == ClipboardItemKind::files)
                out.push_back(item.fileURLs.front().fileName());
            else
                out.push_back(item.textContent.value_or(u"<image>"_qs));
        }
        return out;
    }

    std::unique_ptr<ClipboardDB> db_;
};

TEST_F(ClipboardDBSearch, MatchesTable)
{
    // Expected lists are in result order. "of" has two characters, too few for a trigram, so it
    // covers the search without index terms. "Reports/Q1" works although the stored JSON writes
    // the slash as \/, and "q1 SUMMARY" although it writes the space as %20.
    const std::pair<QString, QStringList> cases[] = {
        // LIKE wildcards and the escape character are plain characters in a query.
        {u"50%"_qs, {u"50% off today"_qs}},
        {u"a_b"_qs, {u"a_b"_qs}},
        {u"\\"_qs, {u"back\\slash"_qs}},
        {u"%"_qs, {u"Q1 summary.pdf"_qs, u"50% off today"_qs}}, // its stored URL holds "%20"
        {u"_"_qs, {u"a_b"_qs}},
        {u"\"quoted\""_qs, {u"say \"quoted\""_qs}},
        // ASCII letters match in any case; other letters only as typed.
        {u"HELLO world"_qs, {u"Hello World"_qs}},
        {u"\u00c9cole"_qs, {u"\u00c9COLE normale"_qs}},
        {u"\u00e9cole"_qs, {}},
        // File URLs are found by path pieces with "/", and by names with spaces or accents.
        {u"Reports/Q1"_qs, {u"Q1 summary.pdf"_qs}},
        {u"/home/u"_qs, {u"Q1 summary.pdf"_qs}},
        {u"q1 SUMMARY"_qs, {u"Q1 summary.pdf"_qs}},
        {u"summary.pdf"_qs, {u"Q1 summary.pdf"_qs}},
        {u"file:///home"_qs, {u"Q1 summary.pdf"_qs}},
        {u"Q1%20summary"_qs, {u"Q1 summary.pdf"_qs}},
        // Colour and source application are searched; kind and image path are not.
        {u"ff8800"_qs, {u"#FF8800"_qs}},
        {u"gnome.term"_qs, {u"copied in a terminal"_qs}},
        {u"zebra"_qs, {}},
        {u"image"_qs, {}},
        // Trimmed; newest first.
        {u"  hello \n"_qs, {u"Hello World"_qs}},
        {u"50"_qs, {u"5000 offers"_qs, u"50% off today"_qs}},
        {u"of"_qs, {u"5000 offers"_qs, u"50% off today"_qs}},
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(found(query), expected) << "query: " << query.toStdString();
}

TEST_F(ClipboardDBSearch, BlankQueryListsNewestWithoutPinnedFirst)
{
    // The pinned row is the oldest, so it could reach the first three places only if a blank query
    // put pinned rows first.
    const auto oldest = everything(*db_).back();
    ASSERT_TRUE(db_->togglePin(oldest.id)->has_value());
    const QStringList newest = found(u" \t\n"_qs, 3);
    EXPECT_EQ(newest, (QStringList{u"<image>"_qs, u"copied in a terminal"_qs, u"#FF8800"_qs}));
    EXPECT_EQ(found(u""_qs, 2).size(), 2);
}

TEST_F(ClipboardDBSearch, PinnedFirstThenNewestAndLimit)
{
    const auto all = everything(*db_);
    const auto hello =
        std::find_if(all.begin(), all.end(), [](const ClipboardItem& i) { return i.textContent == u"Hello World"_qs; });
    ASSERT_NE(hello, all.end());
    ASSERT_TRUE(db_->togglePin(hello->id).ok());
    // The pinned row has time 6 yet precedes the terminal text (11) and the file (9), whose URL
    // has an "o" in "home". The picture (12) and the colour (10) are newer than the file but have
    // no "o" in a searched field.
    EXPECT_EQ(found(u"o"_qs, 3), (QStringList{u"Hello World"_qs, u"copied in a terminal"_qs, u"Q1 summary.pdf"_qs}));
    // Zero and negative limits give an empty list, not an error or an unlimited search, and the
    // largest 64-bit limit must not wrap to a small or negative number.
    EXPECT_EQ(found(u"o"_qs, 0), QStringList{});
    EXPECT_EQ(found(u"o"_qs, -5), QStringList{});
    EXPECT_EQ(found(u"o"_qs, std::numeric_limits<std::int64_t>::max()).size(), found(u"o"_qs, 1000).size());
}

// The trigram index only narrows the rows; with or without it the answer must be what
// plain substring matching gives, in the same order, including ties in time.
TEST(ClipboardDBSearchIndex, SameAnswersAsPlainMatching)
{
    auto db = openInMemory();
    ASSERT_TRUE(db && db->hasTrigramIndex());
    const QStringList words = {u"alpha"_qs,       u"Beta"_qs,     u"GAMMA"_qs,  u"straße"_qs,     u"STRASSE"_qs,
                               u"\u212Aelvin"_qs, u"kelvin"_qs,   u"100%"_qs,   u"snake_case"_qs, u"C:\\path"_qs,
                               u"\"q\""_qs,       u"日本語"_qs,   u"😀smile"_qs, u"École"_qs,      u"école"_qs,
                               u"a/b"_qs,         u"tab\there"_qs};
    // A fixed seed makes the rows the same on each run, so a failing query can be repeated.
    QRandomGenerator random(42);
    for (int i = 0; i < 1500; ++i) {
        ClipboardDB::NewItem item;
        // Of ten equally likely values, 0 makes a file row, 1 a colour row and the other eight a
        // text row.
        const int kind = random.bounded(10);
        if (kind == 0) {
            item.kind = ClipboardItemKind::files;
            item.fileURLs = {QUrl::fromLocalFile(QStringLiteral("/home/u/%1 %2/%3.txt")
                                                     .arg(words[random.bounded(words.size())])
                                                     .arg(i)
                                                     .arg(words[random.bounded(words.size())]))};
        } else if (kind == 1) {
            item.kind = ClipboardItemKind::color;
            // Padded with zeros to six digits, so 255 becomes "#0000ff"; such rows are what the
            // query "#00" looks for.
            item.colorHex = QStringLiteral("#%1").arg(random.bounded(0x1000000), 6, 16, QChar(u'0'));
        } else {
            QStringList text = {u"note"_qs}; // one word in nearly every row: a very common trigram
            // The upper bound is exclusive, which gives 1 to 11 words.
            for (int w = random.bounded(1, 12); w > 0; --w)
                text.push_back(words[random.bounded(words.size())]);
            text.push_back(QString::number(i));
            item.text = text.join(u' ');
        }
        if (random.bounded(7) == 0)
            item.sourceAppBundleID = QStringLiteral("org.app.%1").arg(words[random.bounded(words.size())]);
        // 1500 rows share 400 possible seconds, so ties are certain and the order by id is tested
        // too.
        item.createdAt = at(random.bounded(400)); // many equal times
        item.isPinned = random.bounded(20) == 0;
        mustInsert(*db, item);
    }
    // Built from the rows as stored, because the oracle needs the ids the database assigned to
    // settle equal times.
    const SearchOracle oracle(everything(*db));
    // The mix covers queries below three characters, LIKE wildcards, JSON and percent spellings,
    // and letters that only full Unicode folding would equate. "kelvin" must not find the word
    // that starts with the Kelvin sign U+212A, nor "STRASSE" the word "straße".
    const QStringList queries = {
        u"alp"_qs,         u"ALPHA beta"_qs, u"straße"_qs,
        u"STRASSE"_qs,     u"kelvin"_qs,     u"\u212Aelvin"_qs,
        u"100%"_qs,        u"0%"_qs,         u"e_c"_qs,
        u"C:\\"_qs,        u"\\p"_qs,        u"\"q"_qs,
        u"日本"_qs,        u"本語"_qs,       u"😀s"_qs,
        u"école"_qs,       u"École"_qs,      u"COLE"_qs,
        u"a/b"_qs,         u"/home/u/al"_qs, u"pha 1"_qs,
        u"gamma GAMMA"_qs, u"#00"_qs,        u"org.app"_qs,
        u"app.beta"_qs,    u"zzz"_qs,        u"a"_qs,
        u"ab"_qs,          u"%2"_qs,         u"u/Beta 1"_qs,
        u"tab\the"_qs,     u"12"_qs,         u"alpha alpha alpha alpha alpha alpha alpha alpha"_qs,
        u"note"_qs,        u"note alpha"_qs, u"ote 1"_qs};
    for (const QString& query : queries) {
        // A limit of 5 tests which rows survive the cut; 2000 exceeds the 1500 rows, so it
        // compares the complete set of matches.
        for (std::int64_t limit : {5, 2000}) {
            auto result = db->search(query, limit);
            ASSERT_TRUE(result.ok()) << query.toStdString();
            EXPECT_EQ(*result, oracle.search(query, limit)) << "query: " << query.toStdString() << " limit " << limit;
        }
    }
}

// Long texts, where the words of a query are everywhere but the phrase is in few places:
// the phrase is found at the start, the end or inside, in any case of its letters, next
// to other characters, and nowhere else.
TEST(ClipboardDBSearchIndex, LongTextsSameAnswersAsPlainMatching)
{
    auto db = openInMemory();
    ASSERT_TRUE(db && db->hasTrigramIndex());
    const QStringList words = {u"invoice"_qs, u"tracking"_qs, u"meeting"_qs, u"the"_qs, u"of"_qs, u"\u00e9t\u00e9"_qs};
    // Each phrase varies one thing: letter case, an accented word joined to the front, a longer
    // last word, or an accented letter in place of a space. "INVOICE tracking MEETINGS" can
    // therefore match only through the third.
    const QStringList phrases = {u"Invoice TRACKING meeting"_qs, u"\u00e9t\u00e9invoice tracking meeting"_qs,
                                 u"invoice tracking meetings"_qs, u"invoice tracking\u00e9meeting"_qs};
    QRandomGenerator random(7);
    for (int i = 0; i < 60; ++i) {
        QStringList text;
        for (int w = 0; w < 600; ++w)
            text.push_back(words[random.bounded(words.size())]);
        // 0 puts a phrase first, 1 last, 2 at a random position, and 3 leaves it out, so about a
        // quarter of the texts get none.
        const int place = random.bounded(4);
        if (place < 3)
            text.insert(place == 0 ? 0 : place == 1 ? text.size() : random.bounded(text.size()),
                        phrases[random.bounded(phrases.size())]);
        // Even-numbered texts are joined by line breaks, so there only an inserted phrase has
        // spaces between its words. In odd ones random neighbours may also spell a query, and "of
        // the of" can match only there.
        mustInsert(*db, textItem(text.join(i % 2 ? u' ' : u'\n'), i));
    }
    const SearchOracle oracle(everything(*db));
    for (const QString& query : {u"invoice tracking meeting"_qs, u"INVOICE tracking MEETINGS"_qs,
                                 u"\u00e9invoice tracking"_qs, u"tracking\u00e9meeting"_qs, u"meeting invoice"_qs,
                                 u"of the of"_qs}) {
        for (std::int64_t limit : {5, 100}) {
            auto result = db->search(query, limit);
            ASSERT_TRUE(result.ok()) << query.toStdString();
            EXPECT_EQ(*result, oracle.search(query, limit)) << "query: " << query.toStdString() << " limit " << limit;
        }
    }
}

} // namespace

namespace {

// Percent-encoding makes a long non-ASCII query six times longer than its text; past
// SQLite's limit for LIKE patterns only that form is left out. A query too long for LIKE
// in itself is an error, not a crash.
TEST(ClipboardDBSearchLimits, LongQueries)
{
    auto db = openInMemory();
    ASSERT_TRUE(db);
    // In UTF-8 this is 40,000 bytes, below SQLite's default pattern limit of 50,000.
    // Percent-encoded, each letter becomes %C3%A9, 120,000 bytes before any escaping, which is
    // above it.
    const QString accents = QString(20'000, QChar(u'\u00e9'));
    mustInsert(*db, textItem(u"before "_qs + accents + u" after"_qs, 1));
    mustInsert(*db, textItem(u"short"_qs, 2));

    // The row must still be found through its text although the percent-encoded form cannot be
    // used.
    auto found = db->search(accents, 5);
    ASSERT_TRUE(found.ok()) << found.error().message.toStdString();
    EXPECT_EQ(found->size(), 1);

    // 60,000 ASCII characters exceed the limit in the plain text form, so no usable form is left
    // to fall back on.
    auto tooLong = db->search(QString(60'000, u'x'), 5);
    ASSERT_FALSE(tooLong.ok());
    // The message is SQLite's own wording, so this comparison depends on the library keeping it.
    EXPECT_EQ(tooLong.error(), ClipboardDBError::stepFailed(u"LIKE or GLOB pattern too complex"_qs));
    EXPECT_EQ(texts(*db->search(u"short"_qs, 5)), QStringList{u"short"_qs}); // the store still works
}

} // namespace
