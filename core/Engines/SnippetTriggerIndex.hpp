#pragma once

#include "core/Storage/TextSnippet.hpp"

#include <QStringView>
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

class GraphemeScanner;

// The triggers of enabled snippets stored back to front in a trie of characters (in
// normalisation form C). Walking it from the newest typed character backwards meets
// exactly the triggers that end the typed text, shortest first, so the longest one is
// the deepest: lookups cost the trigger length, not the number of snippets, and never
// allocate.
class SnippetTriggerIndex {
public:
    static constexpr std::uint32_t none = UINT32_MAX;
    static constexpr std::uint32_t root = 0;

    struct TriggerLength {
        int characters = 0; // user-perceived characters
        int utf16 = 0;      // UTF-16 units
    };

    SnippetTriggerIndex();
    // Snippets are referred to by their position in `snippets`.
    SnippetTriggerIndex(const QList<TextSnippet>& snippets, GraphemeScanner& scanner);
    // The index of another list, in the memory this one holds: a list of fifty thousand
    // takes megabytes, which an index made afresh at every change would take from the
    // system again, page by page.
    void rebuild(const QList<TextSnippet>& snippets, GraphemeScanner& scanner);

    // The node reached from `node` by one character (already in form C), or none.
    std::uint32_t child(std::uint32_t node, QStringView character) const;
    // The earliest listed snippet whose whole trigger spells the path to `node`, or none.
    // Later snippets with the same trigger are equally long, so they never win.
    std::uint32_t snippetAt(std::uint32_t node) const { return m_nodeSnippet[node]; }
    // The longest trigger, in characters.
    int maximumDepth() const { return m_maximumDepth; }
    TriggerLength lengthOf(std::uint32_t snippet) const { return m_lengths[snippet]; }

private:
    struct Edge {
        std::uint32_t parent = none;
        std::uint32_t child = none; // none marks an empty bucket
        std::uint32_t hash = 0;
        std::uint32_t labelOffset = 0;
        std::uint32_t labelLength = 0;
    };

    static std::uint32_t hashOf(std::uint32_t parent, QStringView character);
    std::uint32_t insertChild(std::uint32_t node, QStringView character, std::uint32_t labelOffset);

    struct Character {
        std::uint32_t offset; // into the label pool
        std::uint32_t length;
    };

    std::u16string m_labels;   // every trigger in form C, back to back
    std::vector<Edge> m_edges; // open addressing, size a power of two
    std::vector<std::uint32_t> m_nodeSnippet;
    std::vector<TriggerLength> m_lengths; // per snippet position
    int m_maximumDepth = 0;
    // Scratch of a rebuild, kept for the next: every trigger's characters, and where each
    // snippet's start and how many there are.
    std::vector<Character> m_characters;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_triggers;
};

} // namespace qm
