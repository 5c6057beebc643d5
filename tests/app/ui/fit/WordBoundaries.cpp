#include "app/ui/fit/WordBoundaries.hpp"

#include <QSet>
#include <memory>
#include <unicode/ubrk.h>

namespace qm::test {

namespace {

struct Closer {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

QSet<qsizetype> boundaries(UBreakIteratorType type, const char* locale, const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UBreakIterator, Closer> iterator(ubrk_open(
        type, locale, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()), &status));
    QSet<qsizetype> found;
    if (U_FAILURE(status))
        return found;
    for (int32_t at = ubrk_first(iterator.get()); at != UBRK_DONE; at = ubrk_next(iterator.get()))
        found.insert(at);
    return found;
}

bool isHyphen(QChar c) { return c == u'-' || c == QChar(0x00AD) || c == QChar(0x2010) || c == QChar(0x2011); }

// Where a word starts that `at` precedes by marks only (a name isolated in a text of the
// other direction: a space, then U+2068 U+2066 and the name): word boundaries skip such
// marks, a line may break before them.
qsizetype pastMarks(const QString& text, qsizetype at)
{
    while (at < text.size() && text[at].category() == QChar::Other_Format)
        ++at;
    return at;
}

} // namespace

WordBoundaries::WordBoundaries(const QString& text) : text_(text)
{
    const QSet<qsizetype> words = boundaries(UBRK_WORD, "", text);
    const QSet<qsizetype> lines = boundaries(UBRK_LINE, "@lb=strict", text);
    for (qsizetype at = 0; at <= text.size(); ++at) {
        const bool ends = at == 0 || at == text.size();
        const bool afterHyphen = at > 0 && isHyphen(text[at - 1]);
        if (ends || (lines.contains(at) && (words.contains(pastMarks(text, at)) || afterHyphen)))
            allowed_ << at;
    }
}

bool WordBoundaries::allowBreakAt(qsizetype position) const { return allowed_.contains(position); }

std::pair<qsizetype, qsizetype> WordBoundaries::unbrokenAround(qsizetype position) const
{
    qsizetype start = 0;
    for (const qsizetype at : allowed_) {
        if (at > position)
            return {start, at};
        if (at < position)
            start = at;
    }
    return {start, text_.size()};
}

} // namespace qm::test
