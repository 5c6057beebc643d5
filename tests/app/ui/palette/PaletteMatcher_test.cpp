#include "app/App/PaletteMatcher.hpp"
#include "app/App/PreparedPaletteText.hpp"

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

TEST(PaletteMatcher, AnAsciiCandidateIsMatchedAsItsCharactersAre)
{
    // ASCII is walked a code unit at a time: a unit that joins the one before (LF after
    // CR, a combining mark) makes one character with it, as the character walk has it.
    struct Case {
        const char16_t* query;
        const char16_t* candidate;
        bool matches;
    };
    const Case cases[] = {
        {u"ab", u"xAyB", true},           {u"ab", u"ba", false},          {u"cafe", u"cafe\u0301 noir", false},
        {u"cafe", u"cafe\u0301 e", true}, {u"ab", u"ab\u0301", false},    {u"ab", u"ab\u0301 b", true},
        {u"ab", u"A\u0301b", false},      {u"ab", u"a\r\nb", true},        {u"a\nb", u"a\r\nb", false},
        {u"a\nb", u"a\nb", true},         {u"a\rb", u"a\rb", true},        {u"é", u"CAFÉ", true},
        {u"e", u"\u00C9", false},         {u"x", u"", false},             {u"meet", u"MEETING \u65E5\u672C", true},
        {u"meet", u"M\u00C9ETING", false},
    };
    for (const Case& c : cases) {
        const QString query = QString::fromUtf16(c.query);
        const QString candidate = QString::fromUtf16(c.candidate);
        SCOPED_TRACE(query.toStdString() + " in " + candidate.toStdString());
        EXPECT_EQ(PaletteMatcher(query).matches(candidate), c.matches);
    }
}

TEST(PaletteMatcher, EveryWayOfReadingATextAgrees)
{
    // The modules' filter (the lowered query as it stands) and the palette's match (its
    // characters in order), over a text read where it stands and lowered on the way, lowered
    // whole once, and cut in two parts read one after the other: each gives the same answer,
    // the expected one.
    struct Case {
        const char16_t* query;
        const char16_t* text;
        bool contained;
        bool inOrder;
    };
    const Case cases[] = {
        {u"meet", u"MEETING notes", true, true},
        {u"stg", u"Settings", false, true},
        {u"sgt", u"Settings", false, false},
        {u"straße", u"STRA\u1E9EE", true, true},        // capital sharp s
        {u"strasse", u"STRA\u1E9EE", false, false},
        {u"θεα", u"\u03F4\u0395\u0391", true, true},    // the theta symbol lowers to θ
        {u"заметки", u"Быстрые ЗАМЕТКИ", true, true},
        {u"οδος", u"ΟΔΟΣ", true, true},                  // a final sigma, lowered whole
        {u"stan", u"\u0130stanbul", true, true},          // İ lowers to two units
        {u"ist", u"\u0130stanbul", false, false},
        {u"cafe", u"cafe\u0301", false, false},           // é, composed once lowered
        {u"café", u"CAFE\u0301 noir", true, true},
        {u"👍🏽k", u"👍🏽 ok", false, true},
        {u"👍", u"👍🏽 ok", true, false},                  // its units, not a character of it
        {u"a b", u"xA\nBy", false, false},                // a line feed is no blank here
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const PaletteMatcher query(QString::fromUtf16(c.query));
        SCOPED_TRACE(QString::fromUtf16(c.query).toStdString() + " in " + text.toStdString());
        const PreparedPaletteText kept(text);
        const PreparedPaletteText lowered = PreparedPaletteText::lowered(text);
        const PreparedPaletteText head(text.left(2)), tail(text.mid(2));
        EXPECT_EQ(query.isContainedIn(kept.view()), c.contained);
        EXPECT_EQ(query.isContainedIn(lowered.view()), c.contained);
        EXPECT_EQ(query.isContainedIn({head.view(), tail.view()}), c.contained);
        EXPECT_EQ(query.matches(kept.view()), c.inOrder);
        EXPECT_EQ(query.matches(lowered.view()), c.inOrder);
        EXPECT_EQ(query.matches(QStringView(text)), c.inOrder);
        EXPECT_EQ(query.matches({head.view(), tail.view()}), c.inOrder);
    }
}

TEST(PaletteMatcher, ALongTextIsSearchedWhereverTheQueryStands)
{
    // A note page of a million characters is searched for where the query's first
    // character may stand, in either case, and a line feed stands for a blank where its
    // row shows it on one line.
    QString page(300'000, u'x');
    page += QStringLiteral("Travel\nMEETING notes");
    page += QString(300'000, u'y');
    struct Case {
        const char* query;
        bool lineFeedsAsBlanks;
        bool contained;
    };
    const Case cases[] = {
        {"travel", false, true},   {"ravel", false, true},          {"travel meeting", true, true},
        {"travel meeting", false, false}, {"l m", true, true},      {"meeting notes", false, true},
        {"meeting notez", false, false},  {"xtravel", false, true}, {"ytravel", false, false},
        {"notesy", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const PaletteMatcher query(QString::fromLatin1(c.query));
        const PreparedPaletteText text(page, c.lineFeedsAsBlanks);
        EXPECT_EQ(query.isContainedIn(text.view()), c.contained);
        EXPECT_EQ(query.isContainedIn(PreparedPaletteText::lowered(page, c.lineFeedsAsBlanks).view()), c.contained);
    }
}

TEST(PaletteMatcher, TheModulesFilterFindsWhatTheLoweredTextHolds)
{
    // The modules' own filters over long lists find the query as a lowered copy of the text
    // would hold it, without making that copy of a plain text; the table's lowering stops
    // where ASCII's capitals do. Full lowering gives a final sigma its own form.
    struct Case {
        const char16_t* text;
        const char16_t* query;
        bool contained;
    };
    const Case cases[] = {
        {u"Meeting Notes", u"notes", true},   {u"Meeting Notes", u"ng no", true},  {u"Meeting Notes", u"notes!", false},
        {u"Meeting Notes", u"", true},        {u"", u"", true},                    {u"", u"a", false},
        {u"ABC", u"abc", true},               {u"ABC", u"abcd", false},            {u"aab", u"ab", true},
        {u"CAFÉ au lait", u"café", true},     {u"CAFÉ au lait", u"au", true},      {u"Straße", u"straße", true},
        {u"İstanbul", u"istanbul", false},    {u"İstanbul", u"stan", true},        {u"Ünïcode at the end É", u"at", true},
        {u"The end É", u"é", true},           {u"ΟΔΟΣ", u"οδοσ", false},           {u"ΟΔΟΣ", u"οδος", true},
        {u"abc\u017F", u"abcs", false},       {u"K\u212A", u"kk", true},           {u"x", u"\u212A", false},
        {u"Ends in A", u"a", true},           {u"Z[\\]^_`", u"z[\\]^_`", true},    {u"@AZ[", u"@az[", true},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const PaletteMatcher query(QString::fromUtf16(c.query));
        SCOPED_TRACE(text.toStdString() + " / " + QString::fromUtf16(c.query).toStdString());
        EXPECT_EQ(query.isContainedIn(PreparedPaletteText(text).view()), c.contained);
        EXPECT_EQ(query.isContainedIn(PreparedPaletteText::lowered(text).view()), c.contained);
    }
}
