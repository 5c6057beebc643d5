/*
 * Plays the part of a keyboard listener: gives SnippetMatcher a list of snippets, records
 * characters and backspaces, and asks match() whether the text just typed ends in a trigger. The
 * matcher keeps recent characters in a ring of fixed capacity, and a match carries the snippet,
 * its expanded text and how much typed text to delete. Matching leaves the buffer as it was, so
 * tests that reuse a matcher clear it or type a boundary first. The clock and clipboard are passed
 * in as functions, which makes token expansion repeatable.
 */
#include "core/Engines/SnippetMatcher.hpp"

#include <QDateTime>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace qm;

namespace {

// The title repeats the trigger, and a new id is made on each call, so two snippets with the same
// trigger are still separate records.
TextSnippet snippet(const QString& trigger, const QString& expansion = QStringLiteral("expanded"), bool enabled = true)
{
    TextSnippet s;
    s.id = QUuid::createUuid();
    s.schemaVersion = 1;
    s.title = trigger;
    s.trigger = trigger;
    s.expansion = expansion;
    s.isEnabled = enabled;
    s.updatedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    return s;
}

// Which trigger matched, or nothing.
std::optional<QString> matchedTrigger(const SnippetMatcher& matcher)
{
    // nullopt means no match, which an empty string could not show as clearly. The trigger is
    // copied into the result, so it outlives the local match.
    const auto match = matcher.match();
    if (!match)
        return std::nullopt;
    return match->snippet.trigger;
}

} // namespace

TEST(SnippetMatcher, CapacityIsAtLeastEight)
{
    // Requests below 8, negative ones included, are raised to 8; from 8 upward the number is kept,
    // so 9 stays 9.
    const std::pair<int, int> cases[] = {{-3, 8}, {0, 8}, {5, 8}, {8, 8}, {9, 9}, {64, 64}};
    for (const auto& [asked, effective] : cases)
        EXPECT_EQ(SnippetMatcher(asked).capacity(), effective) << asked;
}

TEST(SnippetMatcher, RingKeepsTheNewestCharacters)
{
    // Ten characters go into eight slots, so a and b are overwritten and c becomes the oldest.
    SnippetMatcher m(8);
    EXPECT_EQ(m.bufferSnapshot(), QString());
    m.recordString(u"abcdefghij");
    EXPECT_EQ(m.bufferSnapshot(), u"cdefghij");

    // A deleted character leaves room, but what was overwritten earlier does not return.
    m.recordBackspace();
    EXPECT_EQ(m.bufferSnapshot(), u"cdefghi");
    m.recordCharacter(u"x");
    m.recordCharacter(u"y");
    // After the backspace seven characters are left. x takes the free slot, then y finds the ring
    // full and pushes out c.
    EXPECT_EQ(m.bufferSnapshot(), u"defghixy");

    m.clearBuffer();
    EXPECT_EQ(m.bufferSnapshot(), QString());
    m.recordString(u"ab");
    EXPECT_EQ(m.bufferSnapshot(), u"ab");
}

TEST(SnippetMatcher, Backspaces)
{
    SnippetMatcher m(8);
    // Deleting from an empty buffer must do nothing; a count that fell below zero would spoil what
    // is recorded next.
    m.recordBackspace();
    EXPECT_EQ(m.bufferSnapshot(), QString());
    m.recordString(u"ab");
    m.recordBackspace();
    EXPECT_EQ(m.bufferSnapshot(), u"a");
    m.recordBackspace();
    m.recordBackspace();
    EXPECT_EQ(m.bufferSnapshot(), QString());

    // Every character is one slot, however many UTF-16 units it takes.
    m.recordString(u"a👍🏽e\u0301");
    // The text fills three slots: a, the emoji with its skin tone (four UTF-16 units) and e with
    // its accent (two units). One backspace therefore removes a whole character and never leaves
    // half a surrogate pair or a bare accent.
    m.recordBackspace();
    EXPECT_EQ(m.bufferSnapshot(), u"a👍🏽");
    m.recordBackspace();
    EXPECT_EQ(m.bufferSnapshot(), u"a");
}

TEST(SnippetMatcher, RecordingAnEmptyTextChangesNothing)
{
    SnippetMatcher m(8);
    m.recordString(u"ab");
    m.recordString(u"");
    m.recordCharacter(u"");
    EXPECT_EQ(m.bufferSnapshot(), u"ab");
}

TEST(SnippetMatcher, WordBoundaryBeforeTheTrigger)
{
    struct Case {
        const char16_t* typed;
        bool matches;
    };
    // What stands before the trigger decides. The start of the buffer, white space, most
    // punctuation and emoji let it match; letters, numeric characters, the underscore, slash, full
    // stop and the trigger's own first character do not. The trigger must also be the very last
    // thing typed, with the same case, so a trailing space or ;Date fails.
    const Case cases[] = {
        {u";date", true},        {u"ok ;date", true},     {u"(;date", true},  {u"\n;date", true}, {u"\r;date", true},
        {u"\t;date", true},      {u"x\u00A0;date", true}, // no-break space
        {u"x\u2028;date", true},                          // line separator
        {u"x\u0085;date", true},                          // next line
        {u"-;date", true},       {u"😀;date", true},       {u"x;date", false}, {u"1;date", false}, {u"_;date", false},
        {u"/;date", false},      {u".;date", false},      {u";;date", false}, {u"é;date", false}, // letter
        {u"\u0663;date", false}, // Arabic-Indic digit three
        {u"\u00BD;date", false}, // vulgar fraction one half: numeric
        {u"\u4E00;date", false}, // CJK ideograph: alphabetic
        {u";dat", false},        {u";date ", false},      {u";Date", false},  {u"", false},
    };
    SnippetMatcher m(64);
    m.setSnippets({snippet(QStringLiteral(";date"))});
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        // The matcher is shared by the rows, so without clearing, the end of the previous row
        // would stand before the trigger and decide the result.
        m.clearBuffer();
        m.recordString(typed);
        EXPECT_EQ(m.match().has_value(), c.matches);
        EXPECT_EQ(m.bufferSnapshot(), typed); // matching never changes the buffer
    }
}

TEST(SnippetMatcher, BoundaryRulesForOtherTriggers)
{
    struct Case {
        const char16_t* trigger;
        const char16_t* typed;
        bool matches;
    };
    // The rule about the first character depends on the trigger: a semicolon blocks ;date but is a
    // good boundary for date. White space is accepted before that rule is applied, otherwise a
    // trigger starting with a space could not follow another space.
    const Case cases[] = {
        {u"date", u"a;date", true}, // ";" is a boundary and differs from "d"
        {u"date", u"update", false},  {u"date", u"date", true},
        {u"-x", u"--x", false},                              // previous equals the trigger's first character
        {u"-x", u"+-x", true},        {u" x", u"  x", true}, // white space passes before the first-character rule
        {u"éa", u"e\u0301éa", false},                        // canonically equal first character (and a letter)
        {u"!x", u"!!x", false},       {u"!x", u"?!x", true},
    };
    for (const Case& c : cases) {
        const QString trigger = QString::fromUtf16(c.trigger), typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE((trigger + " / " + typed).toStdString());
        SnippetMatcher m(64);
        m.setSnippets({snippet(trigger)});
        m.recordString(typed);
        EXPECT_EQ(m.match().has_value(), c.matches);
    }
}

TEST(SnippetMatcher, TriggerAtTheStartOfTheBufferAlwaysPasses)
{
    // With eight slots the trigger fills the whole ring and nothing is left before it, so it
    // counts as the start. In a larger ring the x, a letter, would still be there and refuse the
    // match.
    SnippetMatcher m(8);
    m.setSnippets({snippet(QStringLiteral("abcdefgh")), snippet(QStringLiteral("abcdefghi"))});
    m.recordString(u"xxabcdefgh"); // the x's fell out of the ring
    EXPECT_EQ(matchedTrigger(m), u"abcdefgh");

    // Longer than the ring: can never match.
    m.setSnippets({snippet(QStringLiteral("abcdefghi"))});
    m.clearBuffer();
    // Nine characters leave bcdefghi in the ring, so the a that the trigger needs is already gone.
    m.recordString(u"abcdefghi");
    EXPECT_EQ(matchedTrigger(m), std::nullopt);
}

TEST(SnippetMatcher, LongestTriggerFirstThenListOrder)
{
    SnippetMatcher m(64);
    // Both triggers fit here, as the semicolon is a boundary for date. The longer one wins
    // although it comes second in the list.
    m.setSnippets({snippet(QStringLiteral("date")), snippet(QStringLiteral(";date"))});
    m.recordString(u"a ;date");
    EXPECT_EQ(matchedTrigger(m), u";date");

    TextSnippet first = snippet(QStringLiteral(";ty"), QStringLiteral("thank you"));
    TextSnippet second = snippet(QStringLiteral(";ty"), QStringLiteral("ty!"));
    m.setSnippets({first, second});
    m.clearBuffer();
    m.recordString(u";ty");
    ASSERT_TRUE(m.match());
    // The triggers are equal, so the whole snippet is compared to tell which of the two was
    // chosen.
    EXPECT_EQ(m.match()->snippet, first);

    // A longer trigger without a boundary gives way to a shorter one with it.
    m.setSnippets({snippet(QStringLiteral("a;x")), snippet(QStringLiteral("x"))});
    m.clearBuffer();
    m.recordString(u"ba;x");
    // In ba;x the letter b refuses a;x, and the search goes on to x, whose semicolon is a
    // boundary. With a space in place of b the longer trigger passes.
    EXPECT_EQ(matchedTrigger(m), u"x");
    m.clearBuffer();
    m.recordString(u" a;x");
    EXPECT_EQ(matchedTrigger(m), u"a;x");
}

TEST(SnippetMatcher, DisabledAndEmptyTriggersNeverMatch)
{
    SnippetMatcher m(64);
    // An empty trigger is a suffix of any text, so it has to be left out explicitly or it would
    // match after every key.
    m.setSnippets({snippet(QStringLiteral(";date"), QStringLiteral("x"), false), snippet(QString()),
                   snippet(QStringLiteral("date"))});
    m.recordString(u" ;date");
    EXPECT_EQ(matchedTrigger(m), u"date"); // the disabled longer trigger is skipped

    m.setSnippets({snippet(QStringLiteral(";date"), QStringLiteral("x"), false), snippet(QString())});
    EXPECT_EQ(matchedTrigger(m), std::nullopt);
    m.setSnippets({});
    EXPECT_EQ(matchedTrigger(m), std::nullopt);
}

TEST(SnippetMatcher, DeletionsCount)
{
    SnippetMatcher m(64);
    m.setSnippets({snippet(QStringLiteral(";date"))});
    // A mistyped key can be corrected: ;datx loses its x, gains an e and matches as ;date. The
    // backspace after the match breaks it again, because match() looks at the current buffer and
    // not at what matched before.
    m.recordString(u";datx");
    EXPECT_FALSE(m.match());
    m.recordBackspace();
    m.recordCharacter(u"e");
    EXPECT_TRUE(m.match());
    m.recordBackspace();
    EXPECT_FALSE(m.match());
}

TEST(SnippetMatcher, MatchAcrossTheRingWrap)
{
    SnippetMatcher m(8);
    m.setSnippets({snippet(QStringLiteral(";sig"))});
    for (int i = 0; i < 21; ++i) // head ends up mid-ring
        m.recordCharacter(u"x");
    // If the slots are filled in turn, 21 mod 8 = 5, so the space, the semicolon and s take slots
    // 5 to 7, while i and g go to slots 0 and 1. The trigger then has to be compared across the
    // end of the ring.
    m.recordString(u" ;sig");
    EXPECT_EQ(matchedTrigger(m), u";sig");
}

TEST(SnippetMatcher, MatchResultCounts)
{
    struct Case {
        const char16_t* trigger;
        const char16_t* typed;
        int characters;
        int utf16;
    };
    // Characters and UTF-16 units are counted separately: the family emoji is one character but
    // 2+1+2+1+2 = 8 units, 9 with the semicolon. The units come from the stored trigger, not from
    // what was typed: typing the two units of ;é against a decomposed trigger still reports 3.
    const Case cases[] = {
        {u";date", u";date", 5, 5}, {u";👍", u";👍", 2, 3}, {u";👨‍👩‍👧", u";👨‍👩‍👧", 2, 9},
        {u";e\u0301", u";é", 2, 3}, // typed precomposed, stored decomposed
        {u";é", u";e\u0301", 2, 2},
    };
    for (const Case& c : cases) {
        const QString trigger = QString::fromUtf16(c.trigger);
        SCOPED_TRACE(trigger.toStdString());
        SnippetMatcher m(64);
        m.setSnippets({snippet(trigger, QStringLiteral("out"))});
        m.recordString(QString::fromUtf16(c.typed));
        const auto match = m.match();
        ASSERT_TRUE(match);
        EXPECT_EQ(match->backspaceCount, c.characters);
        EXPECT_EQ(match->utf16BackspaceCount, c.utf16);
        EXPECT_EQ(match->expandedText, u"out");
        EXPECT_EQ(match->snippet.trigger, trigger);
    }
}

TEST(SnippetMatcher, ExpandsTokens)
{
    // The matcher's clock and clipboard functions refer to these two variables, so they are
    // declared before it and outlive it.
    int dateCalls = 0;
    std::optional<QString> clipboard;
    SnippetMatcher m(
        64, QLocale::c(),
        [&dateCalls] {
            ++dateCalls;
            return QDateTime(QDate(2026, 3, 5), QTime(9, 5, 59), Qt::LocalTime);
        },
        [&clipboard] { return clipboard; });

    struct Case {
        const char* text;
        std::optional<const char*> clip;
        const char* expected;
    };
    // Token names must match exactly, in lower case. A missing clipboard becomes empty text, and
    // inserted text is not expanded again, so a clipboard that holds {{date}} is put in as it is.
    // With extra braces the innermost pair belongs to the token: {{{date}}} keeps one brace on
    // either side.
    const Case cases[] = {
        {"{{date}} {{time}}", std::nullopt, "2026-03-05 09:05"},
        {"{{date}}{{date}}-{{time}}", std::nullopt, "2026-03-052026-03-05-09:05"},
        {"{{Date}} {{TIME}} {date}", std::nullopt, "{{Date}} {{TIME}} {date}"},
        {"[{{clipboard}}]", std::nullopt, "[]"},
        {"[{{clipboard}}]", "", "[]"},
        {"[{{clipboard}}]", "{{date}} {{clipboard}}", "[{{date}} {{clipboard}}]"},
        {"{{time}}: {{clipboard}}", "x", "09:05: x"},
        {"no tokens at all", "x", "no tokens at all"},
        {"", "x", ""},
        {"{{{date}}}{{{{time}}", std::nullopt, "{2026-03-05}{{09:05"},
        {"{{clip{{date}}board}}", std::nullopt, "{{clip2026-03-05board}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The clipboard function reads this variable when it is called, so setting it here is
        // enough to change what the next expansion sees.
        clipboard = c.clip ? std::optional(QString::fromUtf8(*c.clip)) : std::nullopt;
        EXPECT_EQ(m.expandTokens(QString::fromUtf8(c.text)).toStdString(), c.expected);
        // Every head of it, from the text alone.
        const QString expected = QString::fromUtf8(c.expected);
        // Runs one past the end to show that a length greater than the text gives the whole text,
        // not an error.
        for (qsizetype length = 0; length <= expected.size() + 1; ++length)
            EXPECT_EQ(m.expandTokensHead(QString::fromUtf8(c.text), length),
                      expected.first(std::min(length, expected.size())))
                << length;
    }

    // The rows above have already called the clock, so the count starts again here. One reading
    // for the whole text keeps date and time from falling on either side of midnight.
    dateCalls = 0;
    m.expandTokens(QStringLiteral("{{date}} {{time}} {{date}}"));
    EXPECT_EQ(dateCalls, 1); // one moment for every token
    dateCalls = 0;
    // The first three characters come before the token, so the head is complete without asking the
    // clock.
    EXPECT_EQ(m.expandTokensHead(u"ab {{date}}", 3), u"ab ");
    EXPECT_EQ(dateCalls, 0) << "a token past the head is not worked out";

    m.setSnippets({snippet(QStringLiteral(";d"), QStringLiteral("Today is {{date}}."))});
    m.recordString(u";d");
    ASSERT_TRUE(m.match());
    EXPECT_EQ(m.match()->expandedText, u"Today is 2026-03-05.");
}

TEST(SnippetMatcher, ExpandsInTheLocalTimeZone)
{
    // So late in the evening, a zone ahead of UTC is on another day: at UTC+1 it is 00:30 on 6
    // March. The expected text is worked out with toLocalTime(), so the test holds in whatever
    // zone it runs.
    const QDateTime utc(QDate(2026, 3, 5), QTime(23, 30), Qt::UTC);
    SnippetMatcher m(8, QLocale::c(), [utc] { return utc; });
    const QDateTime local = utc.toLocalTime();
    EXPECT_EQ(m.expandTokens(QStringLiteral("{{date}} {{time}}")),
              local.toString(u"yyyy-MM-dd") + u' ' + local.toString(u"HH:mm"));
}

TEST(SnippetMatcher, NewSnippetListReplacesTheOld)
{
    SnippetMatcher m(16);
    m.setSnippets({snippet(QStringLiteral(";a"))});
    m.recordString(u";a");
    EXPECT_TRUE(m.match());
    m.setSnippets({snippet(QStringLiteral(";b"))});
    EXPECT_FALSE(m.match());
    // The leading space gives ;b a boundary even if the earlier ;a is still in the buffer; its
    // letter a would refuse the match.
    m.recordString(u" ;b");
    EXPECT_EQ(matchedTrigger(m), u";b");
}

TEST(SnippetMatcher, ManySnippetsShareSuffixes)
{
    // The 501 triggers all end in e, from ;s0e to ;s499e plus e alone, so the last character
    // narrows nothing down and the longest fitting one must be found.
    QList<TextSnippet> list;
    for (int i = 0; i < 500; ++i)
        list.push_back(snippet(QStringLiteral(";s%1e").arg(i)));
    list.push_back(snippet(QStringLiteral("e")));
    SnippetMatcher m(64);
    m.setSnippets(list);
    m.recordString(u"x ;s417e");
    EXPECT_EQ(matchedTrigger(m), u";s417e");
    // One past the last number in the list, so no long trigger fits and only e is left to try.
    m.recordString(u" ;s500e");
    EXPECT_EQ(matchedTrigger(m), std::nullopt); // "0" before "e" is no boundary for "e"
    m.recordString(u" -e");
    EXPECT_EQ(matchedTrigger(m), u"e");
}

TEST(SnippetMatcher, KeysFromSeveralThreads)
{
    SnippetMatcher m(16);
    m.setSnippets({snippet(QStringLiteral(";x"))});
    std::atomic<int> matches = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&m, &matches, t] {
            for (int i = 0; i < 2000; ++i) {
                // Adding t shifts the order of the four actions, so at the same i the threads do
                // different things.
                switch ((i + t) % 4) {
                case 0:
                    m.recordString(u" ;x");
                    break;
                case 1:
                    m.recordBackspace();
                    break;
                case 2:
                    // The total depends on how the threads interleave, so no number is expected of
                    // it.
                    matches += m.match() ? 1 : 0;
                    break;
                default:
                    (void)m.bufferSnapshot();
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The characters typed here take one UTF-16 unit each, so the size of the text cannot pass the
    // capacity of 16.
    EXPECT_LE(m.bufferSnapshot().size(), 16);
    // What the threads left behind is not predictable, so the buffer is emptied before checking
    // that the matcher still works.
    m.clearBuffer();
    m.recordString(u" ;x");
    EXPECT_TRUE(m.match());
}

TEST(SnippetMatcher, BuiltInSnippetsExpand)
{
    // The time is given as local, so the expansion does not shift it and the expected texts hold
    // in any zone.
    SnippetMatcher m(64, QLocale::c(), [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 5), Qt::LocalTime); });
    m.setSnippets(TextSnippet::defaultSnippets());
    m.recordString(u"see ;date");
    ASSERT_TRUE(m.match());
    EXPECT_EQ(m.match()->expandedText, u"2026-03-05");
    m.recordString(u" ;time");
    ASSERT_TRUE(m.match());
    EXPECT_EQ(m.match()->expandedText, u"09:05");
    EXPECT_EQ(m.match()->utf16BackspaceCount, 5);
}

TEST(SnippetMatcher, TextTypedByOneKeyJoinsTheCharacterItContinues)
{
    struct Case {
        QList<const char16_t*> keys; // what each key typed
        const char16_t* buffer;
        int characters;
    };
    // The first character of a key's text may join the last one in the buffer; what follows in the
    // same text is split as usual. Flags join in twos, so the third regional letter starts a new
    // character, and a line break accepts no mark after it.
    const Case cases[] = {
        {{u"a", u"b"}, u"ab", 2},
        {{u"👍", u"🏽"}, u"👍🏽", 1},            // a skin tone joins its emoji
        {{u"e", u"\u0301"}, u"é", 1},                 // a combining accent joins its letter (stored composed)
        {{u"🇩", u"🇪", u"🇩"}, u"🇩🇪🇩", 2},              // flags pair up
        {{u"👨", u"\u200D", u"👩"}, u"👨‍👩", 1}, // a joiner and what it joins
        {{u"\n", u"\u0301"}, u"\n\u0301", 2},         // nothing continues a line break
        {{u"x", u"\u0301y"}, u"x\u0301y", 2},         // the rest of the key's text stands alone
        {{u"é", u"\u00E9"}, u"éé", 2},
    };
    for (const Case& c : cases) {
        SnippetMatcher m(16);
        for (const char16_t* key : c.keys)
            m.recordTypedText(QStringView(key));
        EXPECT_EQ(m.bufferSnapshot(), QStringView(c.buffer)) << QString::fromUtf16(c.buffer).toStdString();
        // The snapshot is plain text and does not show where one character ends, so the slots are
        // counted by deleting until nothing is left.
        int count = 0;
        while (!m.bufferSnapshot().isEmpty()) {
            m.recordBackspace();
            ++count;
        }
        EXPECT_EQ(count, c.characters) << QString::fromUtf16(c.buffer).toStdString();
    }

    // A trigger with a skin-toned emoji, typed one key at a time, matches as one character.
    SnippetMatcher m(16);
    m.setSnippets({snippet(QStringLiteral(";👍🏽"))});
    for (const char16_t* key : {u" ", u";", u"👍", u"🏽"})
        m.recordTypedText(QStringView(key));
    const auto match = m.match();
    ASSERT_TRUE(match);
    // The emoji and its skin tone came from two keys but share one slot, so two characters are to
    // be deleted: 1 + 2 + 2 = 5 UTF-16 units.
    EXPECT_EQ(match->backspaceCount, 2);
    EXPECT_EQ(match->utf16BackspaceCount, 5);
}
