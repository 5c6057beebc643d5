#include "app/Modules/QuickNotes/TextStats.hpp"

#include "core/Engines/GraphemeScanner.hpp"
#include "core/Engines/UnicodeText.hpp"

#include <algorithm>
#include <bitset>
#include <cstring>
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

bool isSeparator(char32_t c) { return UnicodeText::isWhiteSpace(c) || UnicodeText::isLineBreak(c); }

// Counts clusters one at a time, remembering whether the last one was a separator.
struct Counter {
    TextStats stats;
    bool inWord = false;

    void cluster(char32_t first)
    {
        ++stats.characters;
        const bool separator = isSeparator(first);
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

// Whether the character before `i` is a cluster of its own, ending at `i`: the clusters on
// either side then count alike whatever lies beyond them.
bool partsCleanly(const std::bitset<0x10000>& alone, QStringView text, qsizetype i)
{
    return i <= 0 || (plainBoundary(alone, text, i - 1) && plainBoundary(alone, text, i));
}

// Counts `text` on from where `counter` stands, as if it followed what was counted.
// Characters that stand alone are counted one by one; only the stretches where characters
// may join (marks, emoji sequences, Hangul, CR LF, astral characters) go through the break
// iterator.
void countOn(Counter& counter, QStringView text)
{
    const std::bitset<0x10000>& alone = standAloneCharacters();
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
}

// Compared a block of memory at a time, then unit by unit.
constexpr qsizetype compareBlock = 512;

// How many units `a` and `b` share at their start, up to `most`.
qsizetype sharedHead(QStringView a, QStringView b, qsizetype most)
{
    qsizetype i = 0;
    while (i + compareBlock <= most && std::memcmp(a.data() + i, b.data() + i, compareBlock * sizeof(QChar)) == 0)
        i += compareBlock;
    while (i < most && a[i] == b[i])
        ++i;
    return i;
}

// How many units `a` and `b` share at their end, up to `most`.
qsizetype sharedTail(QStringView a, QStringView b, qsizetype most)
{
    const QChar* aEnd = a.data() + a.size();
    const QChar* bEnd = b.data() + b.size();
    qsizetype i = 0;
    while (i + compareBlock <= most
           && std::memcmp(aEnd - i - compareBlock, bEnd - i - compareBlock, compareBlock * sizeof(QChar)) == 0)
        i += compareBlock;
    while (i < most && aEnd[-i - 1] == bEnd[-i - 1])
        ++i;
    return i;
}

} // namespace

TextStats TextStats::compute(QStringView text)
{
    Counter counter;
    countOn(counter, text);
    return counter.stats;
}

TextStats TextStats::afterEdit(const TextStats& before, QStringView was, QStringView now)
{
    const qsizetype shorter = std::min(was.size(), now.size());
    const qsizetype head = sharedHead(was, now, shorter);
    if (head == was.size() && head == now.size())
        return before;
    const qsizetype tail = sharedTail(was, now, shorter - head);
    // What is kept on either side ends and begins where clusters part in both texts alike:
    // the characters that decide it lie within the shared start and end.
    const std::bitset<0x10000>& alone = standAloneCharacters();
    qsizetype start = head;
    while (start > 0 && !(start < head && partsCleanly(alone, now, start)))
        --start;
    qsizetype kept = tail;
    while (kept > 0 && !(kept < tail && plainBoundary(alone, now, now.size() - kept)))
        --kept;
    // Most of it changed (a text put in the place of another): counted whole, once.
    if ((was.size() - kept - start) + (now.size() - kept - start) >= now.size())
        return compute(now);
    const bool inWord = start > 0 && !isSeparator(now[start - 1].unicode());
    // The stretch counted again, and the first kept cluster after it, which begins a word
    // or not by what the stretch ends with.
    const auto stretch = [&](QStringView text) {
        Counter counter{{}, inWord};
        countOn(counter, text.sliced(start, text.size() - kept - start));
        if (kept > 0 && !counter.inWord && !isSeparator(text[text.size() - kept].unicode()))
            ++counter.stats.words;
        return counter.stats;
    };
    const TextStats gone = stretch(was);
    const TextStats come = stretch(now);
    return {before.words - gone.words + come.words, before.characters - gone.characters + come.characters};
}

} // namespace qm
