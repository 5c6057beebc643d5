/*
 * Finds character boundaries with an ICU break iterator that is opened once per scanner and reused
 * for each text. forEach() handles simple text by itself; for the rest it calls begin() once and
 * then next() until no character is left.
 */
#include "core/Engines/GraphemeScanner.hpp"

#include <unicode/ubrk.h>

namespace qm {

void GraphemeScanner::Closer::operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }

GraphemeScanner::GraphemeScanner()
{
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* iterator = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (U_SUCCESS(status))
        m_iterator.reset(iterator);
    else if (iterator)
        ubrk_close(iterator);
}

GraphemeScanner::~GraphemeScanner() = default;

// The carriage return is excluded because CR LF is one character of two units.
bool GraphemeScanner::isSimple(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 || c == u'\r')
            return false;
    }
    return true;
}

void GraphemeScanner::begin(QStringView text)
{
    m_iteratorReady = false;
    // ICU offsets are 32-bit, so a longer text takes the code point path in next().
    if (!m_iterator || text.size() > INT32_MAX)
        return;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(m_iterator.get(), text.utf16(), static_cast<int32_t>(text.size()), &status);
    m_iteratorReady = U_SUCCESS(status);
    if (m_iteratorReady)
        ubrk_first(m_iterator.get());
}

qsizetype GraphemeScanner::next(QStringView text, qsizetype start)
{
    if (start >= text.size())
        return -1;
    if (!m_iteratorReady) {
        // Without a break iterator, code points: no text is ever dropped.
        qsizetype end = start + 1;
        if (text[start].isHighSurrogate() && end < text.size() && text[end].isLowSurrogate())
            ++end;
        return end;
    }
    // The iterator keeps its own position, so start must be the end that the previous call
    // returned.
    const int32_t boundary = ubrk_next(m_iterator.get());
    return boundary == UBRK_DONE ? -1 : boundary;
}

qsizetype GraphemeScanner::count(QStringView text)
{
    qsizetype n = 0;
    forEach(text, [&n](QStringView) { ++n; });
    return n;
}

} // namespace qm
