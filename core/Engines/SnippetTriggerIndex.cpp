#include "core/Engines/SnippetTriggerIndex.hpp"

#include "core/Engines/GraphemeScanner.hpp"
#include "core/Engines/NfcText.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace qm {
namespace {

struct Character {
    std::uint32_t offset; // into the label pool
    std::uint32_t length;
};

} // namespace

SnippetTriggerIndex::SnippetTriggerIndex() : m_edges(1), m_nodeSnippet(1, none) { }

SnippetTriggerIndex::SnippetTriggerIndex(const QList<TextSnippet>& snippets, GraphemeScanner& scanner)
    : m_nodeSnippet(1, none)
{
    m_lengths.resize(snippets.size());
    std::vector<std::vector<Character>> triggers(snippets.size());
    std::size_t characterCount = 0;

    for (qsizetype i = 0; i < snippets.size(); ++i) {
        const TextSnippet& snippet = snippets[i];
        if (!snippet.isEnabled || snippet.trigger.isEmpty())
            continue;
        m_lengths[i] = {static_cast<int>(scanner.count(snippet.trigger)), static_cast<int>(snippet.trigger.size())};
        const QString form = nfc::normalized(snippet.trigger);
        const auto base = static_cast<std::uint32_t>(m_labels.size());
        m_labels.append(reinterpret_cast<const char16_t*>(form.utf16()), static_cast<std::size_t>(form.size()));
        const QStringView formView(form);
        scanner.forEach(formView, [&](QStringView character) {
            const auto offset = base + static_cast<std::uint32_t>(character.utf16() - formView.utf16());
            triggers[i].push_back({offset, static_cast<std::uint32_t>(character.size())});
        });
        characterCount += triggers[i].size();
        m_maximumDepth = std::max(m_maximumDepth, static_cast<int>(triggers[i].size()));
    }

    // At most one edge per trigger character; keep the table at most half full.
    m_edges.resize(std::bit_ceil(std::max<std::size_t>(8, characterCount * 2)));

    for (qsizetype i = 0; i < snippets.size(); ++i) {
        if (triggers[i].empty())
            continue;
        std::uint32_t node = root;
        for (auto it = triggers[i].rbegin(); it != triggers[i].rend(); ++it) {
            const QStringView character(m_labels.data() + it->offset, it->length);
            std::uint32_t next = child(node, character);
            if (next == none)
                next = insertChild(node, character, it->offset);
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
    const std::size_t mask = m_edges.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Edge& edge = m_edges[slot];
        if (edge.child == none)
            return none;
        if (edge.hash == hash && edge.parent == node && edge.labelLength == character.size()
            && std::memcmp(m_labels.data() + edge.labelOffset, character.utf16(), character.size() * sizeof(char16_t))
                == 0)
            return edge.child;
    }
}

std::uint32_t SnippetTriggerIndex::insertChild(std::uint32_t node, QStringView character, std::uint32_t labelOffset)
{
    const std::uint32_t hash = hashOf(node, character);
    const std::size_t mask = m_edges.size() - 1;
    std::size_t slot = hash & mask;
    while (m_edges[slot].child != none)
        slot = (slot + 1) & mask;
    const auto created = static_cast<std::uint32_t>(m_nodeSnippet.size());
    m_nodeSnippet.push_back(none);
    m_edges[slot] = {node, created, hash, labelOffset, static_cast<std::uint32_t>(character.size())};
    return created;
}

} // namespace qm
