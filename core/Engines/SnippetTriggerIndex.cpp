/*
 * Builds a trie of reversed triggers whose edges all live in one hash table, keyed by parent node
 * and character. A rebuild makes two passes: the first puts every usable trigger in form C into
 * the label pool and notes where its characters lie, the second sizes the table from their number
 * and inserts them from last to first. Lookups then hash one step at a time and compare against
 * the pool.
 */
#include "core/Engines/SnippetTriggerIndex.hpp"

#include "core/Engines/GraphemeScanner.hpp"
#include "core/Engines/NfcText.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qm {

// One empty bucket and a root without a snippet make a new index usable at once: the mask is 0 and
// every lookup stops at that bucket.
SnippetTriggerIndex::SnippetTriggerIndex() : m_edges(1), m_nodeSnippet(1, none) { }

SnippetTriggerIndex::SnippetTriggerIndex(const QList<TextSnippet>& snippets, GraphemeScanner& scanner)
{
    rebuild(snippets, scanner);
}

void SnippetTriggerIndex::rebuild(const QList<TextSnippet>& snippets, GraphemeScanner& scanner)
{
    // Set again at every change of a list of tens of thousands: no text made for a trigger
    // already in form C (nearly every one), and every vector cleared, not given back.
    m_labels.clear();
    m_nodeSnippet.assign(1, none);
    // Skipped snippets keep an entry too, so that positions here equal positions in the list;
    // their character count of 0 makes the second pass pass over them.
    m_lengths.assign(static_cast<std::size_t>(snippets.size()), TriggerLength{});
    m_maximumDepth = 0;
    m_characters.clear();
    m_triggers.assign(static_cast<std::size_t>(snippets.size()), {0, 0});

    for (qsizetype i = 0; i < snippets.size(); ++i) {
        const TextSnippet& snippet = snippets[i];
        if (!snippet.isEnabled || snippet.trigger.isEmpty())
            continue;
        // Lengths are measured on the trigger as stored, not on its form C: "e" with U+0301 counts
        // 2 UTF-16 units, though its label holds only one.
        m_lengths[i] = {static_cast<int>(scanner.count(snippet.trigger)), static_cast<int>(snippet.trigger.size())};
        const auto base = static_cast<std::uint32_t>(m_labels.size());
        if (nfc::isNormalized(snippet.trigger)) {
            m_labels.append(reinterpret_cast<const char16_t*>(snippet.trigger.utf16()),
                            static_cast<std::size_t>(snippet.trigger.size()));
        } else {
            const QString form = nfc::normalized(snippet.trigger);
            m_labels.append(reinterpret_cast<const char16_t*>(form.utf16()), static_cast<std::size_t>(form.size()));
        }
        const QStringView formView(m_labels.data() + base, static_cast<qsizetype>(m_labels.size() - base));
        const auto first = static_cast<std::uint32_t>(m_characters.size());
        scanner.forEach(formView, [&](QStringView character) {
            // Offsets are stored instead of pointers because appending the next trigger may move
            // the pool.
            const auto offset = base + static_cast<std::uint32_t>(character.utf16() - formView.utf16());
            m_characters.push_back({offset, static_cast<std::uint32_t>(character.size())});
        });
        m_triggers[i] = {first, static_cast<std::uint32_t>(m_characters.size()) - first};
        m_maximumDepth = std::max(m_maximumDepth, static_cast<int>(m_triggers[i].second));
    }

    // At most one edge per trigger character; keep the table at most three quarters full.
    m_edges.assign(std::bit_ceil(std::max<std::size_t>(8, m_characters.size() * 4 / 3 + 1)), Edge{});

    for (qsizetype i = 0; i < snippets.size(); ++i) {
        const auto [first, count] = m_triggers[i];
        if (count == 0)
            continue;
        std::uint32_t node = root;
        // Going from the last character to the first lets triggers with a common ending share
        // nodes: "ab" and "cb" share the one for "b". The comparison precedes the decrement, so
        // the body sees first + count - 1 down to first, even when first is 0.
        for (std::uint32_t k = first + count; k-- > first;) {
            const QStringView character(m_labels.data() + m_characters[k].offset, m_characters[k].length);
            std::uint32_t next = child(node, character);
            if (next == none)
                next = insertChild(node, character, m_characters[k].offset);
            node = next;
        }
        if (m_nodeSnippet[node] == none)
            m_nodeSnippet[node] = static_cast<std::uint32_t>(i);
    }
}

std::uint32_t SnippetTriggerIndex::hashOf(std::uint32_t parent, QStringView character)
{
    // FNV-1a over the parent node and the UTF-16 units.
    std::uint32_t hash = 2166136261u ^ parent;
    hash *= 16777619u;
    for (const QChar c : character) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return hash;
}

std::uint32_t SnippetTriggerIndex::child(std::uint32_t node, QStringView character) const
{
    const std::uint32_t hash = hashOf(node, character);
    // The power-of-two size lets a mask choose the bucket: with 32 buckets, hash 37 starts at 5.
    // Buckets left free at sizing guarantee that the probe ends.
    const std::size_t mask = m_edges.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Edge& edge = m_edges[slot];
        if (edge.child == none)
            return none;
        // Different edges can share a hash, so parent and label are compared as well; the cheap
        // tests come before the memory comparison.
        if (edge.hash == hash && edge.parent == node && edge.labelLength == character.size()
            && std::memcmp(m_labels.data() + edge.labelOffset, character.utf16(), character.size() * sizeof(char16_t))
                == 0)
            return edge.child;
    }
}

std::uint32_t SnippetTriggerIndex::insertChild(std::uint32_t node, QStringView character, std::uint32_t labelOffset)
{
    // The caller must have found no such child, as duplicates are not checked here. The table does
    // not grow, and labelOffset must point at this character in the pool, where later lookups
    // compare it.
    const std::uint32_t hash = hashOf(node, character);
    const std::size_t mask = m_edges.size() - 1;
    std::size_t slot = hash & mask;
    while (m_edges[slot].child != none)
        slot = (slot + 1) & mask;
    // A node's number is its position in m_nodeSnippet, so adding the entry creates the node.
    const auto created = static_cast<std::uint32_t>(m_nodeSnippet.size());
    m_nodeSnippet.push_back(none);
    m_edges[slot] = {node, created, hash, labelOffset, static_cast<std::uint32_t>(character.size())};
    return created;
}

} // namespace qm
