#include "app/Modules/QuickNotes/TextStats.hpp"

#include "core/Engines/GraphemeScanner.hpp"
#include "core/Engines/UnicodeText.hpp"

#include <bitset>
#include <unicode/uchar.h>

namespace qm {

namespace {

// Characters that always stand alone as a cluster, whatever is around them: the BMP
// characters of the grapheme-break classes Other, Control and LF (a CR may join a
// following LF; the other classes join their neighbours by the cluster rules).
const std::bitset<0x10000>& standAloneCharacters()
{
    static const std::bitset<0x10000> table = [] {
        std::bitset<0x10000> alone;
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const auto kind = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
            alone[c] = kind == U_GCB_OTHER || kind == U_GCB_CONTROL || kind == U_GCB_LF;
        }
        return alone;
    }();
    return table;
}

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

// Whether a cluster boundary certainly lies between text[i - 1] and text[i].
bool plainBoundary(const std::bitset<0x10000>& alone, QStringView text, qsizetype i)
{
    if (i <= 0 || i >= text.size())
        return true;
    return alone[text[i - 1].unicode()] && alone[text[i].unicode()];
}

} // namespace

TextStats TextStats::compute(QStringView text)
{
    // Characters that stand alone are counted one by one; only the stretches where
    // characters may join (marks, emoji sequences, Hangul, CR LF, astral characters) go
    // through the break iterator.
    const std::bitset<0x10000>& alone = standAloneCharacters();
    Counter counter;
    GraphemeScanner scanner;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (plainBoundary(alone, text, i) && plainBoundary(alone, text, i + 1)) {
            counter.cluster(text[i].unicode());
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && !plainBoundary(alone, text, end))
            ++end;
        scanner.forEach(text.sliced(i, end - i),
                        [&counter](QStringView cluster) { counter.cluster(UnicodeText::codePointAt(cluster, 0)); });
        i = end;
    }
    return counter.stats;
}

} // namespace qm
