/*
 * Holds the snippet list in memory, searches it and keeps it in step with a file through the
 * storage. Single edits go through commit(), which checks the room, changes the list, announces it
 * and has it written; whole lists, from the file or the defaults, go through setSnippets().
 * changes_ counts the changes of the list, so that refresh() can drop a background read overtaken
 * by an edit. seen_ goes along with each read to tell whether the file has changed.
 */
#include "app/Modules/Snippets/SnippetsStore.hpp"

#include "core/Storage/PortableStorage.hpp"

#include <QDateTime>
#include <algorithm>

namespace qm {

SnippetsStore::SnippetsStore(PortableStorage* storage, QObject* parent) : QObject(parent), storage_(storage)
{
    reader_.setObjectName(QStringLiteral("Quillmoor snippets file"));
    reader_.setMaxThreadCount(1);
    // A thread only while a read is under way.
    reader_.setExpiryTimeout(0);
    // Read on the calling thread, so the list is in place when the constructor returns.
    reload();
}

// A read under way uses the storage and posts its result to this object, so both must last until
// it ends.
SnippetsStore::~SnippetsStore() { reader_.waitForDone(); }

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
    const QString needle = searchNeedle(searchQuery_);
    if (needle.isEmpty()) {
        return snippets_;
    }
    QList<TextSnippet> found;
    for (const TextSnippet& snippet : snippets_) {
        if (matches(snippet, needle)) {
            found << snippet;
        }
    }
    return found;
}

bool SnippetsStore::matches(const TextSnippet& snippet, const QString& needle)
{
    return needle.isEmpty() || snippet.title.contains(needle, Qt::CaseInsensitive)
        || snippet.trigger.contains(needle, Qt::CaseInsensitive)
        || snippet.expansion.contains(needle, Qt::CaseInsensitive);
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

void SnippetsStore::reload()
{
    if (storage_) {
        // No value means the file is as last seen, and the list in memory stays.
        if (std::optional<QList<TextSnippet>> changed = storage_->loadSnippetsIfChanged(seen_)) {
            setSnippets(std::move(*changed));
        }
    }
}

void SnippetsStore::refresh()
{
    // A read under way brings the file as it is now, or later.
    if (!storage_ || refreshing_) {
        return;
    }
    refreshing_ = true;
    // The worker gets copies of seen_ and changes_ and touches no member; the result is taken over
    // in a queued call on the store's own thread.
    reader_.start([this, storage = storage_, seen = seen_, changes = changes_]() mutable {
        std::optional<QList<TextSnippet>> changed = storage->loadSnippetsIfChanged(seen);
        // Measured here too, so that taking it costs the UI thread nothing.
        std::optional<ListFileRoom<TextSnippet>> room;
        if (changed) {
            room.emplace(PortableStorage::snippetsFilename);
            room->measure(*changed);
        }
        QMetaObject::invokeMethod(
            this,
            [this, changed = std::move(changed), room = std::move(room), seen, changes]() mutable {
                refreshing_ = false;
                // The list was edited during the read, and the edit wins: a read begun at count 7
                // is dropped if the count is 8 now. seen_ stays as it was, so the dropped read
                // does not count as seen.
                if (changes != changes_) {
                    return;
                }
                seen_ = seen;
                if (changed) {
                    setSnippets(std::move(*changed), std::move(room));
                }
            },
            Qt::QueuedConnection);
    });
}

namespace {

int enabledIn(const QList<TextSnippet>& snippets)
{
    return static_cast<int>(
        std::count_if(snippets.cbegin(), snippets.cend(), [](const TextSnippet& s) { return s.isEnabled; }));
}

} // namespace

bool SnippetsStore::add(const TextSnippet& snippet)
{
    // Copied first: the list may change where it stands.
    const TextSnippet added = snippet;
    return commit([&added](QList<TextSnippet>& list) { list << added; }, {}, {added});
}

bool SnippetsStore::update(const TextSnippet& snippet)
{
    const qsizetype index = indexOf(snippet.id);
    // An id that is not in the list changes nothing and still gives true; false is kept for a
    // change that found no room.
    if (index < 0) {
        return true;
    }
    // `snippet` may be one of ours: it is copied before the list changes.
    TextSnippet stored = snippet;
    stored.updatedAt = QDateTime::currentDateTimeUtc();
    // Copied because commit() needs the old snippet for the enabled count after the list has
    // changed.
    const TextSnippet old = snippets_.at(index);
    return commit([&](QList<TextSnippet>& list) { list[index] = stored; }, {old}, {stored});
}

bool SnippetsStore::toggleEnabled(const TextSnippet& snippet)
{
    // The whole snippet passed in is stored, not just its switch, so it should be current: older
    // texts in it would replace newer ones.
    TextSnippet flipped = snippet;
    flipped.isEnabled = !snippet.isEnabled;
    flipped.updatedAt = QDateTime::currentDateTimeUtc();
    return update(flipped);
}

void SnippetsStore::deleteSnippet(const QUuid& id)
{
    // `id` may be one of ours: copied before the list changes where it stands.
    const QUuid gone = id;
    // Gathers every snippet with this id, since removeIf() below removes them all and commit()
    // must be told of each.
    QList<TextSnippet> removed;
    for (const TextSnippet& snippet : std::as_const(snippets_)) {
        if (snippet.id == gone) {
            removed << snippet;
        }
    }
    if (removed.isEmpty()) {
        persist();
        return;
    }
    (void)commit([gone](QList<TextSnippet>& list) { list.removeIf([&](const TextSnippet& s) { return s.id == gone; }); },
                 removed, {});
}

void SnippetsStore::resetToDefaults()
{
    // Replaces the whole list, the user's own snippets included. persist() follows even when the
    // list was already equal and setSnippets() did nothing.
    setSnippets(TextSnippet::defaultSnippets());
    persist();
}

void SnippetsStore::setSnippets(QList<TextSnippet> snippets, std::optional<ListFileRoom<TextSnippet>> measured)
{
    // An equal list raises no signal and no count, so reading back unchanged content disturbs no
    // view.
    if (snippets_ == snippets) {
        return;
    }
    if (measured) {
        room_ = std::move(*measured);
    } else {
        room_.measureBeside(snippets);
    }
    // Room and count are both taken from `snippets` before it is moved into place, as it is not to
    // be read afterwards.
    enabledCount_ = enabledIn(snippets);
    spare_.keep(std::exchange(snippets_, std::move(snippets)));
    changed();
}

// `removed` and `added` must describe exactly what `edit` does, because room and enabled count are
// updated from them and not from the list. Switching a snippet on passes it disabled in `removed`
// and enabled in `added`, so the count changes by 1 - 0; a new title on an enabled one gives 1 -
// 1.
bool SnippetsStore::commit(const std::function<void(QList<TextSnippet>&)>& edit, const QList<TextSnippet>& removed,
                           const QList<TextSnippet>& added)
{
    // Asked before anything is touched, so a refused change leaves list, count and file as they
    // were.
    if (!room_.change(removed, added)) {
        emit noRoomForChange();
        return false;
    }
    // A list nobody else shares is edited in place. Writing to a shared one would make Qt copy it
    // whole, so spare_ supplies the copy and takes the old list in return.
    if (snippets_.isDetached()) {
        edit(snippets_);
    } else {
        QList<TextSnippet> next = spare_.copyOf(snippets_);
        edit(next);
        spare_.keep(std::exchange(snippets_, std::move(next)));
    }
    enabledCount_ += enabledIn(added) - enabledIn(removed);
    changed();
    persist();
    return true;
}

void SnippetsStore::changed()
{
    // Raised before the signal, so a refresh() started by a listener already carries the new
    // count.
    ++changes_;
    emit snippetsChanged();
}

void SnippetsStore::persist()
{
    if (storage_) {
        // Written beside the UI thread; a failed write keeps the list and is tried again.
        storage_->saveSnippetsLater(snippets_);
    }
}

} // namespace qm
