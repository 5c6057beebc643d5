// The matcher's trigger index against a plain reading of the rules: keep the typed
// characters in a list, sort the triggers longest first, test each one in turn. Both
// must pick the same snippet after every key.
//
// Input: capacity byte, then trigger lines ("\n"; a leading "!" disables one), then
// "\x00", then keys separated by "\x02"; the key "\b" is a backspace, "\x7f" a reset.
#include "core/Engines/GraphemeScanner.hpp"
#include "core/Engines/NfcText.hpp"
#include "core/Engines/SnippetMatcher.hpp"

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <unicode/uchar.h>

namespace {

// Each character the scanner finds is normalised on its own, so typed keys and triggers compare
// equal however their accents were composed.
QList<QString> characters(qm::GraphemeScanner& scanner, const QString& text)
{
    QList<QString> out;
    scanner.forEach(text, [&out](QStringView c) { out.append(qm::nfc::normalized(c)); });
    return out;
}

// The plain model of the matcher's buffer: the last `capacity` characters typed, one list entry
// each, however many UTF-16 units a character takes.
struct Reference {
    int capacity;
    std::deque<QString> typed;

    void record(qm::GraphemeScanner& scanner, const QString& key)
    {
        for (const QString& c : characters(scanner, key)) {
            typed.push_back(c);
            if (static_cast<int>(typed.size()) > capacity)
                typed.pop_front();
        }
    }

    // Gives the index in `snippets` of the longest enabled trigger that ends the typed characters
    // and starts at a word boundary. A trigger that fails either test does not end the search, so
    // a shorter one can still win.
    std::optional<qsizetype> match(qm::GraphemeScanner& scanner, const QList<qm::TextSnippet>& snippets) const
    {
        if (typed.empty())
            return std::nullopt;
        struct Candidate {
            qsizetype index;
            QList<QString> trigger;
        };
        std::vector<Candidate> candidates;
        for (qsizetype i = 0; i < snippets.size(); ++i) {
            // Empty triggers must stay out: one would fit any ending, and trigger[0] below needs a
            // character to be there.
            if (snippets[i].isEnabled && !snippets[i].trigger.isEmpty())
                candidates.push_back({i, characters(scanner, qm::nfc::normalized(snippets[i].trigger))});
        }
        // The sort is stable, so among triggers of equal length the one earlier in the list wins,
        // duplicates included.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.trigger.size() > b.trigger.size(); });
        const auto size = static_cast<qsizetype>(typed.size());
        for (const Candidate& candidate : candidates) {
            const qsizetype n = candidate.trigger.size();
            if (n > size)
                continue;
            bool ends = true;
            // Compares the last n typed characters in order: with size 5 and n 3, typed[2] to
            // typed[4].
            for (qsizetype k = 0; k < n && ends; ++k)
                ends = typed[static_cast<std::size_t>(size - n + k)] == candidate.trigger[k];
            if (!ends)
                continue;
            // The trigger fills the whole list, so there is no character before it to test.
            if (n == size)
                return candidate.index;
            const QString& previous = typed[static_cast<std::size_t>(size - n - 1)];
            const char32_t c = previous.toUcs4().value(0);
            if (u_isUWhiteSpace(static_cast<UChar32>(c)))
                return candidate.index;
            // After a letter or number the trigger is inside a word: "cat" does not match in
            // "scat".
            if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC)
                || u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE)
                continue;
            // Other punctuation is a boundary except these, and except a repeat of the trigger's
            // first character: ":a" matches after "(" but not after another ":".
            if (previous == u"_" || previous == u"/" || previous == u"." || previous == candidate.trigger[0])
                continue;
            return candidate.index;
        }
        return std::nullopt;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The capacity lies between 8 and 31; a first byte of 25 gives 9.
    const int capacity = 8 + data[0] % 24;
    const QByteArrayView input(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const qsizetype split = input.indexOf('\0');
    if (split < 0)
        return 0;

    QList<qm::TextSnippet> snippets;
    for (const QString& line : QString::fromUtf8(input.first(split)).split(u'\n')) {
        qm::TextSnippet snippet;
        snippet.isEnabled = !line.startsWith(u'!');
        snippet.trigger = snippet.isEnabled ? line : line.sliced(1);
        // The title is the snippet's index as text, which tells apart snippets that share a
        // trigger.
        snippet.title = QString::number(snippets.size());
        snippets.append(snippet);
    }

    qm::GraphemeScanner scanner;
    qm::SnippetMatcher matcher(capacity);
    matcher.setSnippets(snippets);
    Reference reference{capacity, {}};

    for (const QString& key : QString::fromUtf8(input.sliced(split + 1)).split(u'\x02')) {
        if (key == u"\b") {
            matcher.recordBackspace();
            // pop_back on an empty deque is undefined, so a backspace with nothing typed leaves
            // the list alone.
            if (!reference.typed.empty())
                reference.typed.pop_back();
        } else if (key == u"\x7f") {
            matcher.clearBuffer();
            reference.typed.clear();
        } else {
            matcher.recordString(key);
            reference.record(scanner, key);
        }

        QString expectedBuffer;
        for (const QString& c : reference.typed)
            expectedBuffer += c;
        if (matcher.bufferSnapshot() != expectedBuffer)
            std::abort();

        const auto got = matcher.match();
        const auto expected = reference.match(scanner, snippets);
        if (got.has_value() != expected.has_value())
            std::abort();
        if (!got)
            continue;
        const qm::TextSnippet& winner = snippets[*expected];
        // The two counts differ in unit: an emoji outside the basic plane is two UTF-16 units but
        // one character.
        if (got->snippet.title != winner.title || got->utf16BackspaceCount != winner.trigger.size()
            || got->backspaceCount != scanner.count(winner.trigger))
            std::abort();
    }
    return 0;
}
