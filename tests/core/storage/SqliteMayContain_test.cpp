// The quick test in front of LIKE: it may only ever say "no" to a text that LIKE would not
// match, so it must find the piece wherever it sits and in every case of its letters.

#include "core/Storage/SqliteMayContain.hpp"

#include <QByteArray>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace qm;

namespace {

TEST(SqliteMayContain, Cases)
{
    struct Case {
        const char* name;
        QByteArray text;
        QByteArray piece;
        bool contains;
    };
    const Case cases[] = {
        {"empty piece", "", "", true},
        {"empty piece in a text", "abc", "", true},
        {"empty text", "", "a", false},
        {"piece longer than the text", "ab", "abc", false},
        {"letters in any case", "Invoice TRACKING Meeting", "invoice tracking meeting", true},
        {"a near miss", "invoice tracking meetin", "invoice tracking meeting", false},
        {"bytes equal once 0x20 is set are not letters", "`{\r", "@[-", false},
        {"a lone byte", "\x60", "@", false},
        {"after a NUL", QByteArray("ab\0cd", 5), "cd", true},
        {"beside other characters", "\xc3\x89" "COLE", "cole", true},
        {"a byte above ASCII is no letter", "\xc1" "b", "ab", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqliteMayContain::contains(c.text, c.piece), c.contains) << c.name;
}

// Every place of the piece in texts around the width of the wide compare, against a plain
// comparison: found where it is, in upper case too, and not found once one byte differs.
TEST(SqliteMayContain, EveryPlaceInTexts)
{
    for (const QByteArray& piece : {QByteArray("q"), QByteArray("qz"), QByteArray("quasar-7731 x"),
                                   QByteArray("a piece longer than sixteen bytes")}) {
        for (qsizetype length = piece.size(); length < 70; ++length) {
            for (qsizetype place = 0; place + piece.size() <= length; ++place) {
                QByteArray text(length, '.');
                text.replace(place, piece.size(), piece.toUpper());
                EXPECT_TRUE(SqliteMayContain::contains(text, piece)) << piece.data() << " at " << place << " of " << length;
                for (qsizetype changed : {qsizetype(0), piece.size() / 2, piece.size() - 1}) {
                    QByteArray spoilt = text;
                    spoilt[place + changed] = '#';
                    EXPECT_FALSE(SqliteMayContain::contains(spoilt, piece))
                        << piece.data() << " at " << place << " of " << length << " spoilt at " << changed;
                }
            }
        }
    }
}

TEST(SqliteMayContain, AsAnSqlFunction)
{
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
    ASSERT_TRUE(SqliteMayContain::install(handle));
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle,
                                 "SELECT qm_may_contain('Hello World', 'o w'), qm_may_contain('Hello', 'world'), "
                                 "qm_may_contain(NULL, ''), qm_may_contain(CAST('ABC' AS BLOB), 'bc'), "
                                 "qm_may_contain(12.5, '2.5'), qm_may_contain('text', NULL);",
                                 -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const int expected[] = {1, 0, 0, 1, 1, 1};
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(sqlite3_column_int(statement, column), expected[column]) << "column " << column;
    sqlite3_finalize(statement);
    sqlite3_close(handle);
}

} // namespace
