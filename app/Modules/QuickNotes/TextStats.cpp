#include "app/Modules/QuickNotes/TextStats.hpp"

#include "core/Engines/GraphemeScanner.hpp"
#include "core/Engines/UnicodeText.hpp"

namespace qm {

namespace {

bool isAscii(QChar c) { return c.unicode() < 0x80; }

// Counts clusters one at a time, remembering whether the last one was a separator.
struct Counter {
    TextStats stats;
    bool inWord = false;

    void cluster(char32_t first)
    {
        ++stats.characters;
        const bool separator = UnicodeText::isWhiteSpace(first) || UnicodeText::isLineBreak(first);
        if (!separator && !inWord)
            ++stats.words;
        inWord = !separator;
    }
};

// Whether a cluster boundary certainly lies between text[i - 1] and text[i]: between two
// ASCII characters there always is one, except inside CR LF.
bool plainBoundary(QStringView text, qsizetype i)
{
    if (i <= 0 || i >= text.size())
        return true;
    const QChar before = text[i - 1];
    const QChar after = text[i];
    return isAscii(before) && isAscii(after) && !(before == u'\r' && after == u'\n');
}

} // namespace

TextStats TextStats::compute(QStringView text)
{
    // ASCII stretches are counted unit by unit; only the neighbourhood of other characters
    // (which may join the ASCII characters around them) goes through the break iterator.
    Counter counter;
    GraphemeScanner scanner;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (plainBoundary(text, i) && plainBoundary(text, i + 1)) {
            counter.cluster(text[i].unicode());
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && !plainBoundary(text, end))
            ++end;
        scanner.forEach(text.sliced(i, end - i),
                        [&counter](QStringView cluster) { counter.cluster(UnicodeText::codePointAt(cluster, 0)); });
        i = end;
    }
    return counter.stats;
}

} // namespace qm
