/*
 * Classifies code points, trims text and finds grapheme cluster boundaries in UTF-16, without
 * keeping state. Where a class test needs ICU, ASCII is answered first without it. The trims walk
 * whole code points using these tests, and counting and limit checks build on graphemeBoundaries.
 * A trim returns a view into the caller's text, which must outlive it.
 */
#include "core/Engines/UnicodeText.hpp"

#include <QTextBoundaryFinder>
#include <unicode/uchar.h>

namespace qm {

namespace {

bool isAscii(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}

template <typename Pred> QStringView trimWhile(QStringView text, Pred strip)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end) {
        const char32_t c = UnicodeText::codePointAt(text, begin);
        if (!strip(c)) {
            break;
        }
        // Code points above 0xFFFF take two UTF-16 units. A lone surrogate is below that and
        // counts as one.
        begin += c > 0xFFFF ? 2 : 1;
    }
    // If everything was stripped from the front, begin equals end, this loop is skipped and the
    // result is empty.
    while (end > begin) {
        qsizetype start = end - 1;
        // Going backwards, a surrogate pair must be stepped over whole, or its low half would be
        // tested alone. The start > begin test keeps the look-back inside what is left.
        if (start > begin && text[start].isLowSurrogate() && text[start - 1].isHighSurrogate()) {
            --start;
        }
        if (!strip(UnicodeText::codePointAt(text, start))) {
            break;
        }
        end = start;
    }
    return text.sliced(begin, end - begin);
}

} // namespace

bool UnicodeText::isWhiteSpace(char32_t c)
{
    if (c < 0x80) {
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    }
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool UnicodeText::isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool UnicodeText::isNumeric(char32_t c)
{
    if (c < 0x80) {
        return c >= '0' && c <= '9';
    }
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool UnicodeText::isAlphabetic(char32_t c)
{
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC);
}

char32_t UnicodeText::codePointAt(QStringView text, qsizetype index)
{
    // The index must lie inside the text. One that points at the low half of a pair returns just
    // that half.
    const QChar c = text[index];
    if (c.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
        return QChar::surrogateToUcs4(c, text[index + 1]);
    }
    return c.unicode();
}

QStringView UnicodeText::trimmed(QStringView text)
{
    return trimWhile(text, [](char32_t c) { return isWhiteSpace(c); });
}

QStringView UnicodeText::trimmedSpaces(QStringView text)
{
    return trimWhile(text, [](char32_t c) { return isWhiteSpace(c) && !isLineBreak(c); });
}

void UnicodeText::graphemeBoundaries(QStringView text, Boundaries& out)
{
    out.clear();
    out.reserve(text.size() + 1);
    if (isAscii(text)) {
        // Among ASCII characters only CR LF forms a cluster of more than one.
        for (qsizetype i = 0; i < text.size(); ++i) {
            // For "a\r\nb" the offsets are 0, 1 and 3, then the size 4.
            if (i > 0 && text[i] == u'\n' && text[i - 1] == u'\r') {
                continue;
            }
            out.append(i);
        }
        out.append(text.size());
        return;
    }
    // Short texts keep the finder's attribute table on the stack.
    // (The table takes one small entry per UTF-16 unit plus one; 4 bytes is ample.)
    constexpr qsizetype stackChars = 512;
    // The finder works inside this buffer, so it has to be declared first and outlive it. Longer
    // texts pass null and the finder allocates its own.
    unsigned char buffer[(stackChars + 1) * 4];
    const bool fits = text.size() <= stackChars;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text, fits ? buffer : nullptr,
                               fits ? qsizetype(sizeof buffer) : 0);
    qsizetype at = 0;
    while (at < text.size()) {
        out.append(at);
        // Returns -1 when there is no further boundary. The end offset is left to the append after
        // the loop, so it appears once.
        at = finder.toNextBoundary();
        if (at < 0) {
            break;
        }
    }
    out.append(text.size());
}

qsizetype UnicodeText::graphemeCount(QStringView text)
{
    Boundaries bounds;
    graphemeBoundaries(text, bounds);
    // The end offset is not a cluster, hence the minus one; empty text has just the offset 0 and
    // counts 0.
    return bounds.size() - 1;
}

bool UnicodeText::exceedsGraphemes(QStringView text, qsizetype limit)
{
    // A cluster holds at least one UTF-16 unit.
    if (text.size() <= limit) {
        return false;
    }
    return graphemeCount(text) > limit;
}

} // namespace qm
