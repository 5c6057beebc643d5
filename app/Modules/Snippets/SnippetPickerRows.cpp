/*
 * Filters snippets into row positions: if snippets 0 and 2 match and 1 is disabled, shown_ is {0,
 * 2} and row 1 leads to snippet 2.
 */
#include "app/Modules/Snippets/SnippetPickerRows.hpp"

#include "app/Modules/Snippets/SnippetsStore.hpp"

namespace qm {

void SnippetPickerRows::update(const QList<TextSnippet>& snippets, const QString& query)
{
    snippets_ = snippets;
    shown_.clear();
    const QString needle = SnippetsStore::searchNeedle(query);
    for (qsizetype i = 0; i < snippets_.size(); ++i) {
        const TextSnippet& snippet = snippets_.at(i);
        if (snippet.isEnabled && SnippetsStore::matches(snippet, needle))
            shown_.append(i);
    }
}

} // namespace qm
