/*
 * Compares LoweredText::contains with Qt's own lowering and search over pairs of text and needle.
 * The table holds no verdicts, so a new pair needs only its two strings, the needle in lower case.
 */
#include "core/Engines/LoweredText.hpp"

#include <QString>
#include <gtest/gtest.h>

namespace qm {
namespace {

// The filters over long lists find a text as `toLower().contains()` does, without the
// lowered copy of an ASCII text.
TEST(LoweredText, FindsAsTheLoweredCopyWould)
{
    struct Case {
        const char16_t* text;
        const char16_t* needle; // lowered already
    };
    // The pairs sit where a shortcut for ASCII could go astray. "@" and "[" are the neighbours of
    // A and Z and must not shift. The Kelvin sign U+212A lowers to a plain "k", so a text that
    // isn't ASCII can still match an ASCII needle, while the long s U+017F is lower case already
    // and is no "s".
    const Case cases[] = {
        {u"Meeting Notes", u"notes"},    {u"Meeting Notes", u"ng no"},  {u"Meeting Notes", u"notes!"},
        {u"Meeting Notes", u""},         {u"", u""},                    {u"", u"a"},
        {u"ABC", u"abc"},                {u"ABC", u"abcd"},             {u"aab", u"ab"},
        {u"CAFÉ au lait", u"café"},      {u"CAFÉ au lait", u"au"},      {u"Straße", u"straße"},
        {u"İstanbul", u"istanbul"},      {u"İstanbul", u"stan"},        {u"Ünïcode at the end É", u"at"},
        {u"The end É", u"é"},            {u"ΟΔΟΣ", u"οδοσ"},            {u"ΟΔΟΣ", u"οδος"},
        {u"abc\u017F", u"abcs"},         {u"K\u212A", u"kk"},           {u"x", u"\u212A"},
        {u"Ends in A", u"a"},            {u"Z[\\]^_`", u"z[\\]^_`"},    {u"@AZ[", u"@az["},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const QString needle = QString::fromUtf16(c.needle);
        SCOPED_TRACE(text.toStdString() + " / " + needle.toStdString());
        EXPECT_EQ(LoweredText::contains(text, needle), text.toLower().contains(needle));
    }
}

} // namespace
} // namespace qm
