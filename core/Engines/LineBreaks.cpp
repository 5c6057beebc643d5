#include "core/Engines/LineBreaks.hpp"

#include <algorithm>
#include <memory>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>

namespace qm {

namespace {

struct Closer {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
using Iterator = std::unique_ptr<UBreakIterator, Closer>;

// Opening an iterator loads its rules and dictionaries: each kind is opened once per
// thread and given each text in turn.
UBreakIterator* iterator(UBreakIteratorType type, const char* locale, Iterator& held)
{
    if (!held) {
        UErrorCode status = U_ZERO_ERROR;
        held.reset(ubrk_open(type, locale, nullptr, 0, &status));
        if (U_FAILURE(status))
            held.reset();
    }
    return held.get();
}

struct Iterators {
    Iterator words;
    Iterator lines;
    Iterator phrases;
};

bool setText(UBreakIterator* iterator, QStringView text)
{
    if (iterator == nullptr)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    ubrk_setText(iterator, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()), &status);
    return U_SUCCESS(status);
}

bool isKana(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) || (u >= 0xFF66 && u <= 0xFF9F);
}

// A line feed, a line separator or another character after which a line ends.
bool endsALine(QChar c)
{
    switch (u_getIntPropertyValue(c.unicode(), UCHAR_LINE_BREAK)) {
    case U_LB_MANDATORY_BREAK:
    case U_LB_CARRIAGE_RETURN:
    case U_LB_LINE_FEED:
    case U_LB_NEXT_LINE:
        return true;
    default:
        return false;
    }
}

} // namespace

QList<LineBreak> lineBreaks(QStringView text)
{
    QList<LineBreak> found;
    if (text.size() < 2 || text.size() > INT32_MAX)
        return found;
    thread_local Iterators held;
    UBreakIterator* lines = iterator(UBRK_LINE, "@lb=strict", held.lines);
    UBreakIterator* words = iterator(UBRK_WORD, "", held.words);
    if (!setText(lines, text) || !setText(words, text))
        return found;
    const bool japanese = std::any_of(text.begin(), text.end(), isKana);
    UBreakIterator* phrases = japanese ? iterator(UBRK_LINE, "ja@lb=strict;lw=phrase", held.phrases) : nullptr;
    if (japanese && !setText(phrases, text))
        phrases = nullptr;
    for (int32_t at = ubrk_following(lines, 0); at != UBRK_DONE && at < text.size(); at = ubrk_next(lines)) {
        // Not from the iterator's rule status: ICU gives the places its dictionaries find
        // the status of the place that ends their stretch, and each Thai word before a
        // line separator would end a line.
        LineBreak place{at, LineBreak::Kind::betweenWords, endsALine(text[at - 1])};
        if (!place.mandatory) {
            if (!ubrk_isBoundary(words, at))
                place.kind = LineBreak::Kind::insideWord;
            else if (phrases != nullptr && !ubrk_isBoundary(phrases, at))
                place.kind = LineBreak::Kind::insidePhrase;
        }
        found << place; // asking the word and phrase iterators leaves this one where it is
    }
    return found;
}

} // namespace qm
