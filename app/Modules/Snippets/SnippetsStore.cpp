#include "app/Modules/Snippets/SnippetsStore.hpp"

#include "core/Storage/PortableStorage.hpp"

#include <QDateTime>
#include <algorithm>

namespace qm {

SnippetsStore::SnippetsStore(PortableStorage* storage, QObject* parent) : QObject(parent), storage_(storage)
{
    reload();
}

void SnippetsStore::setSearchQuery(const QString& query)
{
    if (searchQuery_ == query) {
        return;
    }
    searchQuery_ = query;
    emit searchQueryChanged();
}

QList<TextSnippet> SnippetsStore::filteredSnippets() const
{
    const QString query = searchQuery_.trimmed().toLower();
    if (query.isEmpty()) {
        return snippets_;
    }
    QList<TextSnippet> found;
    for (const TextSnippet& snippet : snippets_) {
        if (snippet.title.toLower().contains(query) || snippet.trigger.toLower().contains(query)
            || snippet.expansion.toLower().contains(query)) {
            found << snippet;
        }
    }
    return found;
}

qsizetype SnippetsStore::indexOf(const QUuid& id) const
{
    for (qsizetype i = 0; i < snippets_.size(); ++i) {
        if (snippets_[i].id == id) {
            return i;
        }
    }
    return -1;
}

int SnippetsStore::enabledCount() const
{
    return static_cast<int>(
        std::count_if(snippets_.begin(), snippets_.end(), [](const TextSnippet& s) { return s.isEnabled; }));
}

void SnippetsStore::reload()
{
    if (storage_) {
        setSnippets(storage_->loadSnippets());
    }
}

bool SnippetsStore::add(const TextSnippet& snippet)
{
    QList<TextSnippet> next = snippets_;
    next << snippet;
    return commit(std::move(next));
}

bool SnippetsStore::update(const TextSnippet& snippet)
{
    const qsizetype index = indexOf(snippet.id);
    if (index < 0) {
        return true;
    }
    // `snippet` may be one of ours: it is copied before the list changes.
    TextSnippet stored = snippet;
    stored.updatedAt = QDateTime::currentDateTimeUtc();
    QList<TextSnippet> next = snippets_;
    next[index] = std::move(stored);
    return commit(std::move(next));
}

bool SnippetsStore::toggleEnabled(const TextSnippet& snippet)
{
    TextSnippet flipped = snippet;
    flipped.isEnabled = !snippet.isEnabled;
    flipped.updatedAt = QDateTime::currentDateTimeUtc();
    return update(flipped);
}

void SnippetsStore::deleteSnippet(const QUuid& id)
{
    QList<TextSnippet> next = std::as_const(snippets_);
    next.removeIf([&](const TextSnippet& s) { return s.id == id; });
    setSnippets(std::move(next));
    persist();
}

void SnippetsStore::resetToDefaults()
{
    setSnippets(TextSnippet::defaultSnippets());
    persist();
}

void SnippetsStore::setSnippets(QList<TextSnippet> snippets)
{
    if (snippets_ == snippets) {
        return;
    }
    snippets_ = std::move(snippets);
    emit snippetsChanged();
}

bool SnippetsStore::commit(QList<TextSnippet> snippets)
{
    if (storage_ && !storage_->fitsInFile(PortableStorage::snippetsFilename, snippets)) {
        emit noRoomForChange();
        return false;
    }
    setSnippets(std::move(snippets));
    persist();
    return true;
}

void SnippetsStore::persist()
{
    if (storage_) {
        // A failed write leaves the file as it was; the list keeps the change.
        (void)storage_->saveSnippets(snippets_);
    }
}

} // namespace qm
