// The counts under a note and the dot colours.

#include "app/Modules/QuickNotes/NoteColor.hpp"
#include "app/Modules/QuickNotes/TextStats.hpp"

#include <gtest/gtest.h>

using namespace qm;

namespace {

TEST(TextStats, CountsWordsAndUserPerceivedCharacters)
{
    struct Case {
        const char* name;
        QString text;
        qsizetype words;
        qsizetype characters;
    };
    const std::vector<Case> cases = {
        {"empty", QString(), 0, 0},
        {"spaces around and between", QStringLiteral("  one   two \n"), 2, 13},
        {"CR LF is one character and separates", QStringLiteral("a\r\nb"), 2, 3},
        {"only spaces", QStringLiteral("     "), 0, 5},
        {"a combining accent joins its letter", QStringLiteral("cafe\u0301 au lait"), 3, 12},
        {"an emoji with a skin tone counts once", QStringLiteral("hi 👍🏽!"), 2, 5},
        {"a family joined by ZWJ counts once", QStringLiteral("👩‍👩‍👧"), 1, 1},
        {"flags pair up", QStringLiteral("🇫🇷🇩🇪"), 1, 2},
        {"no-break space and ideographic space separate", QStringLiteral("a\u00A0b\u3000c"), 3, 5},
        {"line and paragraph separators separate", QStringLiteral("a\u2028b\u2029c\u0085d"), 4, 7},
        {"tabs, vertical tab and form feed", QStringLiteral("a\tb\vc\fd"), 4, 7},
        {"a mark after a space belongs to the space", QStringLiteral("a \u0301b"), 2, 3},
        {"text without spaces", QStringLiteral("中文字符"), 1, 4},
        {"Hangul jamo join into one syllable", QStringLiteral("\u1100\u1161\u11A8 한"), 2, 3},
        {"a heart with its emoji selector", QStringLiteral("\u2764\uFE0F ok"), 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextStats stats = TextStats::compute(c.text);
        EXPECT_EQ(stats.words, c.words);
        EXPECT_EQ(stats.characters, c.characters);
    }
}

TEST(TextStats, ALongMixedTextCountsAsItsPieces)
{
    // The plain stretches and the rest are counted by different paths; a join must add up.
    const QString piece = QStringLiteral("Plain words, é and 👍🏽 and\r\nmore ");
    const TextStats one = TextStats::compute(piece);
    QString text;
    // The piece ends in a space, so "more" and the next "Plain" stay apart and no character joins
    // across the seam. Its 7 words therefore become exactly 3,500.
    for (int i = 0; i < 500; ++i)
        text += piece;
    const TextStats many = TextStats::compute(text);
    EXPECT_EQ(many.characters, one.characters * 500);
    EXPECT_EQ(many.words, one.words * 500);
}

TEST(TextStats, AnEditIsCountedAsTheWholeTextWouldBe)
{
    // Each edit turns `was` into `now`; counted from the counts of `was`, `now` must come
    // out as a count of all of it does.
    struct Case {
        const char* name;
        QString was;
        QString now;
    };
    // Six regional indicators, each two UTF-16 units long, pair up as three flags. sliced(2)
    // removes the first indicator, and the five left pair anew as two flags and a single one:
    // still 3 characters, but every boundary after the edit has moved.
    const QString flags = QStringLiteral("🇫🇷🇩🇪🇮🇹");
    const std::vector<Case> cases = {
        {"nothing changed", QStringLiteral("one two"), QStringLiteral("one two")},
        {"typed at the end", QStringLiteral("one two"), QStringLiteral("one two three")},
        {"typed into a word", QStringLiteral("one two"), QStringLiteral("one twoo")},
        {"a space splits a word", QStringLiteral("onetwo three"), QStringLiteral("one two three")},
        {"a space taken out joins two words", QStringLiteral("one two three"), QStringLiteral("onetwo three")},
        {"a word typed into blanks", QStringLiteral("a   b"), QStringLiteral("a x b")},
        {"the first character changed", QStringLiteral(" one"), QStringLiteral("x one")},
        {"emptied", QStringLiteral("one two"), QString()},
        {"from nothing", QString(), QStringLiteral("one 👍🏽")},
        {"a mark joins the letter before it", QStringLiteral("cafe au lait"), QStringLiteral("cafe\u0301 au lait")},
        {"a mark after a space", QStringLiteral("a  b"), QStringLiteral("a \u0301 b")},
        {"a line feed after a carriage return", QStringLiteral("a\rb"), QStringLiteral("a\r\nb")},
        {"a carriage return and line feed parted", QStringLiteral("a\r\nb"), QStringLiteral("a\rx\nb")},
        {"a skin tone added", QStringLiteral("hi 👍 there"), QStringLiteral("hi 👍🏽 there")},
        {"a family member joined", QStringLiteral("👩‍👩 x"), QStringLiteral("👩‍👩‍👧 x")},
        {"the first flag's first half taken out", flags, flags.sliced(2)},
        {"a regional indicator typed before flags", QStringLiteral("x") + flags, QStringLiteral("x🇫") + flags},
        {"a jamo joins a syllable", QStringLiteral("\u1100\u1161 \u1100"), QStringLiteral("\u1100\u1161\u11A8 \u1100")},
        {"a separator that is not a space", QStringLiteral("ab"), QStringLiteral("a\u2029b")},
        {"half of a pair of surrogates taken out", QStringLiteral("a 👍 b"), QStringLiteral("a \xD83D b")},
        {"all of it replaced", QStringLiteral("one two three"), QStringLiteral("👍🏽 \r\n é")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The full count of the new text is the reference. Both numbers must match, also where the
        // edit changes how untouched neighbours are grouped.
        EXPECT_EQ(TextStats::afterEdit(TextStats::compute(c.was), c.was, c.now), TextStats::compute(c.now));
    }

    // Every place of a long mixed text, with each kind of edit: a piece typed, one taken
    // out, one put over what was there.
    const QString text = QStringLiteral("Plain words, é and 👍🏽 a\r\nb 🇫🇷🇩🇪 \u1100\u1161 x\u0301 ")
                             .repeated(3);
    // Counted once and handed to every edit below, since each of them starts from the same
    // unedited text.
    const TextStats whole = TextStats::compute(text);
    // The space and newline part words, while the letter can join them. The accent, skin tone and
    // joiner attach to what stands before them, and the regional indicator can change how the
    // flags after it pair up.
    const QStringList pieces = {QStringLiteral(" "), QStringLiteral("w"), QStringLiteral("\u0301"),
                                QStringLiteral("\n"), QStringLiteral("🏽"), QStringLiteral("🇩"), QStringLiteral("\u200D")};
    // Steps through UTF-16 units, not characters, so some edits fall between the halves of a
    // surrogate pair or inside a joined character. The position just past the end is included.
    for (qsizetype at = 0; at <= text.size(); ++at) {
        for (const QString& piece : pieces) {
            SCOPED_TRACE(testing::Message() << at << " " << piece.toStdString());
            // Each edit works on a copy, so text stays the one that whole was counted from.
            const QString typed = QString(text).insert(at, piece);
            EXPECT_EQ(TextStats::afterEdit(whole, text, typed), TextStats::compute(typed));
            // Takes out as many units as the piece has, whatever they are: a two-unit piece may
            // remove the second half of one pair and the unit after it.
            const QString removed = QString(text).remove(at, piece.size());
            EXPECT_EQ(TextStats::afterEdit(whole, text, removed), TextStats::compute(removed));
            const QString replaced = QString(text).replace(at, piece.size(), piece);
            EXPECT_EQ(TextStats::afterEdit(whole, text, replaced), TextStats::compute(replaced));
        }
    }
}

TEST(NoteColor, ReadsSixHexDigitsOrNothing)
{
    struct Case {
        const char* text;
        std::optional<QColor> color;
    };
    const QColor abc = QColor::fromRgb(0xa1, 0xb2, 0xc3);
    // Surrounding blanks and hash marks in any place are dropped, and exactly six characters must
    // remain: "#abc" leaves three and "#a1b2c3d4" eight, so neither is a colour. A leading sign
    // counts as one of the six. "+12345" is therefore 0x012345, giving 01, 23 and 45; "-00000" is
    // zero and so black, while "-00001" is negative and gives nothing. Full-width digits are
    // refused.
    const std::vector<Case> cases = {
        {"#a1b2c3", abc},
        {"  A1B2C3 \n", abc},
        {"a1#b2c3", abc},
        {"##a1b2c3#", abc},
        {"+12345", QColor::fromRgb(0x01, 0x23, 0x45)},
        {"-00000", QColor::fromRgb(0, 0, 0)},
        {"-00001", std::nullopt},
        {"+-1234", std::nullopt},
        {"#abc", std::nullopt},
        {"#a1b2c3d4", std::nullopt},
        {"zz0000", std::nullopt},
        {"a1 b2c", std::nullopt},
        {"", std::nullopt},
        {"１２３４５６", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(colorFromHex(QString::fromUtf8(c.text)), c.color);
    }
    // Text that gives no colour falls back to this grey instead of leaving the caller without one.
    EXPECT_EQ(noteColorOrGrey(QStringLiteral("#abc")), QColor::fromRgb(142, 142, 147));
    EXPECT_EQ(noteColorOrGrey(QStringLiteral("#a1b2c3")), abc);
}

} // namespace
