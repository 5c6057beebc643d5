#include "app/UI/CommandPalette/PaletteMatcher.hpp"

#include <gtest/gtest.h>

using namespace qm;

TEST(PaletteMatcher, ContainsOrInOrderWithinOneCandidate)
{
    struct Case {
        const char* query;
        QStringList candidates;
        bool matches;
    };
    const Case cases[] = {
        {"stg", {"settings"}, true},     // s…t…g
        {"os", {"Open Settings"}, true}, // o…s
        {"SET", {"settings"}, true},     // any case
        {"ings", {"Settings"}, true},    // contiguous
        {"sx", {"settings"}, false},
        {"gs", {"settings"}, true},
        {"sg", {"gs"}, false},      // order matters
        {"ab", {"a", "b"}, false},  // spread over two candidates
        {"ab", {"x", "a b"}, true}, // a later candidate matches
        {"", {"anything"}, true},
        {"", {}, false}, // no candidate, no match
        {"x", {}, false},
        {"backup", {"Settings", "preferences", "settings", "language", "backup"}, true},
        {"prefs", {"Settings", "preferences"}, true},
        {"lang", {"Settings", "preferences", "settings", "language", "backup"}, true},
        {"settings ", {"settings"}, false}, // the palette trims; the matcher does not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(fuzzyMatch(QString::fromUtf8(c.query), c.candidates), c.matches);
    }
}

TEST(PaletteMatcher, LowerCasingIsFullUnicode)
{
    // Final sigma takes its word-final form; plain per-character lower-casing would not.
    EXPECT_TRUE(fuzzyMatch(u"οδος", {QStringLiteral("ΟΔΟΣ")}));
    // Capital sharp s lowers to ß.
    EXPECT_TRUE(fuzzyMatch(u"straße", {QStringLiteral("STRAẞE")}));
    // Dotted capital I lowers to i plus a combining dot: one character that is not "i".
    EXPECT_FALSE(fuzzyMatch(u"ist", {QStringLiteral("İstanbul")}));
    EXPECT_TRUE(fuzzyMatch(u"stan", {QStringLiteral("İstanbul")}));
    EXPECT_TRUE(fuzzyMatch(u"ÉCOLE", {QStringLiteral("école")}));
}

TEST(PaletteMatcher, ComparesUserPerceivedCharacters)
{
    const QString decomposed = QStringLiteral("cafe\u0301");
    // "e" is not a character of "café" even though its code units start that way.
    EXPECT_FALSE(fuzzyMatch(u"cafe", {decomposed}));
    EXPECT_TRUE(fuzzyMatch(u"caf", {decomposed}));
    // Composed and decomposed forms are the same character.
    EXPECT_TRUE(fuzzyMatch(u"café", {decomposed}));
    EXPECT_TRUE(fuzzyMatch(decomposed, {QStringLiteral("Café au lait")}));
    // A skin-tone modifier makes one character with its emoji.
    EXPECT_FALSE(fuzzyMatch(u"👍", {QStringLiteral("👍🏽 ok")}));
    EXPECT_TRUE(fuzzyMatch(u"👍🏽k", {QStringLiteral("👍🏽 ok")}));
    // CJK in order, across other characters.
    EXPECT_TRUE(fuzzyMatch(u"剪历", {QStringLiteral("剪贴板历史")}));
    EXPECT_FALSE(fuzzyMatch(u"历剪", {QStringLiteral("剪贴板历史")}));
}

TEST(PaletteMatcher, PreparedQueryAgreesWithTheFunction)
{
    const PaletteMatcher matcher(u"Clip");
    EXPECT_FALSE(matcher.queryIsEmpty());
    EXPECT_TRUE(matcher.matches(u"clipboard history"));
    EXPECT_TRUE(matcher.matchesAny({u"nothing", u"c-l-i-p"}));
    EXPECT_FALSE(matcher.matchesAny({u"nothing", u"pilc"}));
    EXPECT_TRUE(PaletteMatcher(u"").queryIsEmpty());
}
