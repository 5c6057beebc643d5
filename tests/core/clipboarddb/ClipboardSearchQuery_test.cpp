/*
 * Checks, without a database, how ClipboardSearchQuery turns typed text into the forms a search
 * needs. The text is cut at the first NUL and trimmed, then spelled as plain text, as stored JSON
 * and as a percent-encoded URL; LIKE patterns and trigram terms are built from these spellings.
 * Each test is a table of exact bytes.
 */
#include "core/Storage/ClipboardSearchQuery.hpp"

#include <gtest/gtest.h>

using namespace qm;

namespace {

TEST(ClipboardSearchQuery, LikeEscapesBackslashPercentUnderscore)
{
    // The backslash is the escape character, so it must itself be escaped: 50% becomes %50\%%,
    // where only the outer percent signs are wildcards.
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "%abc%"}, {"50%", "%50\\%%"}, {"a_b", "%a\\_b%"}, {"\\", "%\\\\%"}, {"\\%_", "%\\\\\\%\\_%"},
    };
    for (const auto& [query, pattern] : cases)
        EXPECT_EQ(ClipboardSearchQuery::likePattern(query), QByteArray(pattern)) << query;
}

TEST(ClipboardSearchQuery, FormsOfTheQuery)
{
    struct Case {
        QString query;
        QByteArray text, textPattern, storedURLPattern, encodedURLPattern;
    };
    // Spelling comes before LIKE escaping. For /home/u, JSON gives \/home\/u, and escaping then
    // doubles each backslash. A blank query gives empty patterns, not %%, which would match any
    // text.
    const Case cases[] = {
        {u"  hello \n"_qs, "hello", "%hello%", "%hello%", "%hello%"},
        {u"ab\0cd"_qs, "ab", "%ab%", "%ab%", "%ab%"},
        {u"/home/u"_qs, "/home/u", "%/home/u%", "%\\\\/home\\\\/u%", "%\\\\/home\\\\/u%"},
        {u"Q1 summary"_qs, "Q1 summary", "%Q1 summary%", "%Q1 summary%", "%Q1\\%20summary%"},
        {u"r\u00e9"_qs, "r\xc3\xa9", "%r\xc3\xa9%", "%r\xc3\xa9%", "%r\\%C3\\%A9%"},
        {u"a\"b"_qs, "a\"b", "%a\"b%", "%a\\\\\"b%", "%a\\%22b%"},
        {u" \t\n"_qs, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        const auto q = ClipboardSearchQuery::make(c.query);
        EXPECT_EQ(q.text, c.text);
        EXPECT_EQ(q.textPattern, c.textPattern);
        EXPECT_EQ(q.storedURLPattern, c.storedURLPattern);
        EXPECT_EQ(q.encodedURLPattern, c.encodedURLPattern);
    }
}

TEST(ClipboardSearchQuery, TrigramQueries)
{
    // Terms are taken every three characters, plus one flush with the end if some are left over:
    // abcdefg gives abc, def and efg. Spellings are joined by OR, equal ones appear once, and a
    // double quote inside a term is doubled.
    const std::pair<QString, QByteArray> cases[] = {
        {u"ab"_qs, ""},
        {u"\u00e9\U0001F600"_qs, ""}, // two characters, six bytes
        {u"abc"_qs, "(\"abc\")"},
        {u"abcdefg"_qs, "(\"abc\" AND \"def\" AND \"efg\")"},
        {u"abcdef"_qs, "(\"abc\" AND \"def\")"},
        {u"a\"b"_qs, "(\"a\"\"b\") OR (\"a\\\"\"\" AND \"\\\"\"b\") OR (\"a%2\" AND \"22b\")"},
        {u"a/b"_qs, "(\"a/b\") OR (\"a\\/\" AND \"\\/b\")"},
        {u"\u00e9t\u00e9"_qs, "(\"\xc3\xa9t\xc3\xa9\") OR (\"%C3\" AND \"%A9\" AND \"t%C\" AND \"3%A\" AND \"%A9\")"},
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(ClipboardSearchQuery::make(query).trigramQuery, expected) << query.toStdString();
}

// Only ASCII characters match byte for byte under LIKE, so the quick test looks for the
// query's longest run of them.
TEST(ClipboardSearchQuery, AsciiPiece)
{
    // The piece is lower-cased but not LIKE-escaped. In the second case the runs are "r", "sum"
    // and " final", and the longest wins with its leading space. Without ASCII characters it is
    // empty.
    const std::pair<QString, QByteArray> cases[] = {
        {u"Invoice TRACKING"_qs, "invoice tracking"},
        {u"r\u00e9sum\u00e9 Final"_qs, " final"},
        {u"\u00e9t\u00e9"_qs, "t"},
        {u"\u65e5\u672c\u8a9e"_qs, ""},
        {u"ab\0cd"_qs, "ab"},
        {u" 50%_ "_qs, "50%_"},
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(ClipboardSearchQuery::make(query).asciiPiece, expected) << query.toStdString();
}

} // namespace
