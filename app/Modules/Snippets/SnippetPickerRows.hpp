#pragma once

#include "core/Storage/TextSnippet.hpp"

#include <QList>
#include <QString>

namespace qm {

// The snippets the picker lists: the enabled ones of the store's list that its query
// finds, in list order. Kept as positions in the store's list (shared, not copied), so a
// key costs one pass over the texts and no row is made for a snippet never shown.
class SnippetPickerRows {
public:
    // Lists the snippets of `snippets` that `query` finds, as the store's search does.
    void update(const QList<TextSnippet>& snippets, const QString& query);

    qsizetype size() const { return shown_.size(); }
    bool isEmpty() const { return shown_.isEmpty(); }
    const TextSnippet& at(qsizetype row) const { return snippets_.at(shown_.at(row)); }

private:
    QList<TextSnippet> snippets_;
    QList<qsizetype> shown_;
};

} // namespace qm
