// How much of a text fits in the room a stored field has left: whole characters only.

#include "core/Storage/TextLimits.hpp"

#include <QString>
#include <gtest/gtest.h>

using namespace qm;

// Lengths are UTF-16 units, as QString counts them, while a character is what a reader sees as one
// and may span several code points.
TEST(TextLimits, TheFittingPartEndsOnACharacterBoundary)
{
    struct Case {
        const char* name;
        QString text;
        qsizetype room;
        qsizetype fits;
    };
    // One code point but two units, so a cut can fall between its surrogates.
    const QString grin = QStringLiteral("\U0001F600");
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA"); // two regional indicators, four units
    // In the flag row, room 3 ends between the two indicators, a valid code point boundary, yet
    // only the "a" fits. The last text has 100,002 units and its room ends inside the pair, hence
    // 100,000.
    const std::vector<Case> cases = {
        {"all of it", "abc", 5, 3},
        {"exactly", "abc", 3, 3},
        {"plain letters cut anywhere", "abcdef", 4, 4},
        {"no room", "abc", 0, 0},
        {"less than none", "abc", -2, 0},
        {"a surrogate pair stays whole", "ab" + grin + "c", 3, 2},
        {"and goes in when it fits", "ab" + grin + "c", 4, 4},
        {"an accent stays with its letter", QStringLiteral("ae\u0301b"), 2, 1},
        {"a flag stays whole", "a" + flag, 3, 1},
        {"CR LF is one character", "a\r\nb", 2, 1},
        {"a long text is cut near the room", QString(100'000, u'x') + grin, 100'001, 100'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextLimits::fittingLength(c.text, c.room), c.fits);
    }
}

// The result can be 0 even with room left, so a caller cutting piece by piece cannot count on
// progress.
TEST(TextLimits, ACutGoesBetweenCodePointsOnlyWhenOneCharacterIsLongerThanTheRoom)
{
    struct Case {
        const char* name;
        QString text;
        qsizetype room;
        qsizetype cuts;
    };
    const QString grin = QStringLiteral("\U0001F600");
    // The "e" and its ten marks are one character of 11 units, so room 4 keeps the letter and
    // three marks.
    const std::vector<Case> cases = {
        {"a whole character when one fits", QStringLiteral("ae\u0301b"), 2, 1},
        {"a letter under marks is cut among them", "e" + QString(10, QChar(0x0301)), 4, 4},
        {"but never inside a surrogate pair", grin + QString(10, QChar(0x0301)), 1, 0},
        {"no room", "abc", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextLimits::cuttingLength(c.text, c.room), c.cuts);
    }
}
