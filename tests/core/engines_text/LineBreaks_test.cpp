#include "core/Engines/LineBreaks.hpp"

#include <gtest/gtest.h>

namespace qm {
namespace {

// The text with a mark where it may break: "|" between words, "¦" between the words of a
// Japanese phrase, "·" inside a word, "⏎" after a line feed.
QString marked(const QString& text)
{
    QString out;
    qsizetype previous = 0;
    for (const LineBreak& place : lineBreaks(text)) {
        out += text.mid(previous, place.position - previous);
        if (place.mandatory)
            out += u"⏎";
        else if (place.kind == LineBreak::Kind::betweenWords)
            out += u'|';
        else if (place.kind == LineBreak::Kind::insidePhrase)
            out += u"¦";
        else
            out += u"·";
        previous = place.position;
    }
    return out + text.mid(previous);
}

TEST(LineBreaks, LinesBreakBetweenWordsAndInJapaneseBetweenPhrases)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        // After the spaces, and after a hyphen or a slash.
        {u"Профили рабочих пространств", u"Профили |рабочих |пространств"},
        {u"e-mail und/oder", u"e-|mail |und/|oder"},
        // A no-break space holds a key to its caption.
        {u"Esc\u00a0Close · Return\u00a0Open", u"Esc\u00a0Close |· |Return\u00a0Open"},
        {u"a\nb", u"a\n⏎b"},
        // Only a line's end ends a line, also after words found in a dictionary.
        {u"ใช้โดยแอปอื่น\u2028ส่วนมาก", u"ใช้|โดย|แอป|อื่น\u2028⏎ส่วน|มาก"},
        {u"剪贴板\u2029历史", u"剪|贴|板\u2029⏎历·史"},
        // Hangul words are written with spaces: a syllable is no place to break.
        {u"클립보드 기록을", u"클·립·보·드 |기·록·을"},
        // Thai and Chinese words from ICU's dictionaries.
        {u"ใช้หลอดดูดสีบนหน้าจอ", u"ใช้|หลอด|ดูด|สี|บน|หน้า|จอ"},
        {u"剪贴板历史记录", u"剪|贴|板|历·史|记·录"},
        // Japanese: a particle stays with its word, a compound breaks between its words
        // when it must, never before a small kana or a prolonged sound mark.
        {u"ファイル、画像、テキストをドロップ", u"ファ·イ·ル、|画·像、|テ·キ·ス·ト¦を|ド·ロッ·プ"},
        {u"ウインドウスイッチャー", u"ウ·イ·ン·ド·ウ¦ス·イッ·チャー"},
    };
    for (const auto& [text, breaks] : cases)
        EXPECT_EQ(marked(QString::fromUtf16(text)), QString::fromUtf16(breaks));
}

TEST(LineBreaks, AnEmptyTextOrOneCharacterHasNone)
{
    EXPECT_TRUE(lineBreaks(u"").isEmpty());
    EXPECT_TRUE(lineBreaks(u"a").isEmpty());
    EXPECT_TRUE(lineBreaks(u"word").isEmpty());
}

} // namespace
} // namespace qm
