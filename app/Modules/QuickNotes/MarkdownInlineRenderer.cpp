/*
 * Turns one piece of a line into formatted text runs at a cursor, using Qt's Markdown reader as a
 * parser only. A piece without any markup character is inserted directly; otherwise its outer
 * white space is set aside, block marks are escaped, and the rest is parsed in a reused document.
 * If the result is one plain paragraph, its fragments are copied out with their inline formats
 * laid over the caller's; if not, the piece is inserted as typed.
 */
#include "app/Modules/QuickNotes/MarkdownInlineRenderer.hpp"

#include "core/Engines/UnicodeText.hpp"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextList>

namespace qm {

namespace {

// Qt's GitHub dialect includes md4c's underline extension (0x4000), which reads "_text_"
// as underlined; in Markdown it is emphasis, as "*text*" is.
constexpr int md4cUnderline = 0x4000;
// The underline bit is taken out of the dialect, and HTML is off, so a tag in a note stays visible
// text.
constexpr auto features = QTextDocument::MarkdownFeatures((QTextDocument::MarkdownDialectGitHub & ~md4cUnderline)
                                                          | QTextDocument::MarkdownNoHTML);

bool isSpaceOrTab(QChar c) { return c == u' ' || c == u'\t'; }

bool isHorizontalSpace(QChar c)
{
    return UnicodeText::isWhiteSpace(c.unicode()) && !UnicodeText::isLineBreak(c.unicode());
}

// "***", "- - -", "___": a thematic break.
bool isThematicBreak(QStringView s)
{
    // Needs a non-empty view, as the other block tests here do; guardedAgainstBlocks returns early
    // for an empty one. "- - -" counts three marks, "--" only two, and "**a" fails at the letter.
    const QChar mark = s.front();
    if (mark != u'-' && mark != u'*' && mark != u'_')
        return false;
    int marks = 0;
    for (const QChar c : s) {
        if (c == mark)
            ++marks;
        else if (!isSpaceOrTab(c))
            return false;
    }
    return marks >= 3;
}

// "```js" or "~~~": a fenced code block (a backtick fence's info has no backtick).
bool opensFence(QStringView s)
{
    const QChar mark = s.front();
    if (mark != u'`' && mark != u'~')
        return false;
    qsizetype run = 0;
    while (run < s.size() && s[run] == mark)
        ++run;
    // "```a`b" opens no fence, as a backtick follows the run of three; "~~~a`b" does.
    return run >= 3 && (mark == u'~' || !s.sliced(run).contains(u'`'));
}

// "1. " or "12)": an ordered list item; the index of its "." or ")".
qsizetype orderedListMark(QStringView s)
{
    qsizetype digits = 0;
    // Counts up to ten digits so that a number of ten can be told from one of nine, the longest
    // Markdown takes in a list mark. The 0x80 limit keeps out the digits of other scripts, which
    // isDigit accepts.
    while (digits < s.size() && digits < 10 && s[digits].isDigit() && s[digits].unicode() < 0x80)
        ++digits;
    if (digits == 0 || digits > 9 || digits >= s.size() || (s[digits] != u'.' && s[digits] != u')'))
        return -1;
    // "1." alone counts and gives index 1; "1.5" does not, since a digit follows the dot.
    const qsizetype after = digits + 1;
    return after == s.size() || isSpaceOrTab(s[after]) ? digits : -1;
}

// "[label]: destination": a link reference definition, which would swallow the line.
bool definesReference(QStringView s)
{
    if (s.front() != u'[')
        return false;
    const qsizetype close = s.indexOf(u']');
    return close > 0 && close + 1 < s.size() && s[close + 1] == u':';
}

// The parsed format's inline part over the line's own font: weight only grows, sizes stay.
QTextCharFormat laidOver(const QTextCharFormat& base, const QTextCharFormat& parsed, const QColor& linkColor)
{
    QTextCharFormat format = base;
    // Strong text in a semi-bold heading goes from 600 to 700, while plain text parsed at normal
    // weight does not thin the heading.
    if (parsed.hasProperty(QTextFormat::FontWeight) && parsed.fontWeight() > base.fontWeight())
        format.setFontWeight(parsed.fontWeight());
    for (const int property : {QTextFormat::FontItalic, QTextFormat::FontStrikeOut, QTextFormat::FontUnderline,
                               QTextFormat::TextUnderlineStyle, QTextFormat::IsAnchor, QTextFormat::AnchorHref}) {
        if (parsed.hasProperty(property))
            format.setProperty(property, parsed.property(property));
    }
    // The font families are taken over for code only; other runs keep the line's font.
    if (parsed.fontFixedPitch()) {
        format.setFontFixedPitch(true);
        format.setProperty(QTextFormat::FontFamilies, parsed.property(QTextFormat::FontFamilies));
    }
    if (parsed.isAnchor())
        format.setForeground(linkColor);
    return format;
}

} // namespace

bool MarkdownInlineRenderer::mayHoldMarkup(QStringView piece)
{
    for (const QChar c : piece) {
        switch (c.unicode()) {
        case u'*':
        case u'_':
        case u'`':
        case u'[':
        case u'<':
        case u'\\':
        case u'&':
        case u'~':
        case u'@':
            return true;
        default:
            break;
        }
    }
    return piece.contains(u"://") || piece.contains(u"www.", Qt::CaseInsensitive);
}

QString MarkdownInlineRenderer::guardedAgainstBlocks(QStringView s)
{
    QString guarded = s.toString();
    if (s.isEmpty())
        return guarded;
    const QChar first = s.front();
    const bool listMark = (first == u'-' || first == u'+' || first == u'*') && (s.size() == 1 || isSpaceOrTab(s[1]));
    // "# x" becomes "\# x". Escaping a mark that would have opened nothing, as in "#tag", does no
    // harm: the parser drops the backslash.
    if (first == u'#' || first == u'>' || listMark || isThematicBreak(s) || opensFence(s) || definesReference(s))
        guarded.prepend(u'\\');
    else if (const qsizetype mark = orderedListMark(s); mark >= 0)
        guarded.insert(mark, u'\\');
    // For "1. x" the backslash goes before the dot, giving "1\. x": before a digit it would not be
    // an escape and would show.
    return guarded;
}

bool MarkdownInlineRenderer::parsedAsOneParagraph() const
{
    // Catches blocks that got past the escaping; a table, for one, is a child frame and not a
    // plain block.
    if (parser_.blockCount() != 1 || !parser_.rootFrame()->childFrames().isEmpty())
        return false;
    const QTextBlock block = parser_.begin();
    const QTextBlockFormat format = block.blockFormat();
    // An empty result is refused as well, so that text the parser swallowed is still shown as
    // typed.
    return !block.text().isEmpty() && !block.textList() && format.headingLevel() == 0
        && !format.hasProperty(QTextFormat::BlockQuoteLevel) && !format.hasProperty(QTextFormat::BlockCodeFence)
        && !format.hasProperty(QTextFormat::BlockCodeLanguage) && !format.nonBreakableLines()
        && !format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
}

void MarkdownInlineRenderer::append(QTextCursor& cursor, QStringView piece, const QTextCharFormat& base,
                                    const QColor& linkColor)
{
    if (!mayHoldMarkup(piece)) {
        cursor.insertText(piece.toString(), base);
        return;
    }
    // The parser drops white space around a paragraph and reads indentation as code: both
    // stay outside it, as typed.
    qsizetype begin = 0;
    // For "  *a* " begin ends at 2 and end at 5, so "*a*" is parsed. The middle is never empty,
    // since a piece of white space alone holds no markup and has returned above.
    qsizetype end = piece.size();
    while (begin < end && isHorizontalSpace(piece[begin]))
        ++begin;
    while (end > begin && isHorizontalSpace(piece[end - 1]))
        --end;
    parser_.setMarkdown(guardedAgainstBlocks(piece.sliced(begin, end - begin)), features);
    if (!parsedAsOneParagraph()) {
        // Inserts the original piece, not the guarded one, so that no added backslash appears.
        cursor.insertText(piece.toString(), base);
        return;
    }
    if (begin > 0)
        cursor.insertText(piece.first(begin).toString(), base);
    // The loop reads the parser's only block, which the next setMarkdown replaces; text and
    // formats are taken out here.
    for (auto it = parser_.begin().begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat parsed = fragment.charFormat();
        // An image shows its description.
        const QString text =
            parsed.isImageFormat() ? parsed.stringProperty(QTextFormat::ImageAltText) : fragment.text();
        cursor.insertText(text, laidOver(base, parsed, linkColor));
    }
    if (end < piece.size())
        cursor.insertText(piece.sliced(end).toString(), base);
}

} // namespace qm
