/*
 * Holds the list of links in memory and saves it after each edit. add(), update() and remove()
 * change a copy and pass it to commit(), which checks that the change fits, swaps the list in,
 * signals and saves. reload() and resetToDefaults() go through setItems() instead, which measures
 * the room anew. On either path room_ has to keep matching items_, while seen_ stands for the
 * state of the file that items_ was read from or saved to. The search query and category only
 * narrow what filteredItems() returns.
 */
#include "app/Modules/QuickLink/QuickLinkStore.hpp"

#include "core/Storage/IsoDate.hpp"
#include "core/Storage/PortableStorage.hpp"

#include <QSet>

#include <algorithm>
#include <utility>

namespace qm {

// The load that fills items_ uses seen_, so seen_ has to be declared before it. A load that yields
// nothing gives an empty list.
QuickLinkStore::QuickLinkStore(PortableStorage& storage, QObject* parent)
    : QObject(parent)
    , storage_(storage)
    , items_(storage.loadQuickLinksIfChanged(seen_).value_or(QList<QuickLinkItem>()))
{
    room_.measureBeside(items_);
}

void QuickLinkStore::setSearchQuery(const QString& query)
{
    if (searchQuery_ == query)
        return;
    searchQuery_ = query;
    emit searchQueryChanged();
}

void QuickLinkStore::setSelectedCategory(const QString& category)
{
    if (selectedCategory_ == category)
        return;
    selectedCategory_ = category;
    emit selectedCategoryChanged();
}

// "  Work " becomes "Work", and a blank text becomes the general category.
QString QuickLinkStore::normalizedCategory(const QString& category)
{
    const QString trimmed = category.trimmed();
    return trimmed.isEmpty() ? generalCategory : trimmed;
}

// The chip for all links comes first, the others in the order their first link appears. The set
// starts with allCategory, so a link with that very category adds no second chip.
QStringList QuickLinkStore::categories() const
{
    QStringList chips{allCategory};
    // As many categories as links: each looked up once.
    QSet<QString> listed{allCategory};
    for (const QuickLinkItem& item : items_) {
        QString category = normalizedCategory(item.category);
        if (!listed.contains(category)) {
            listed.insert(category);
            chips.append(std::move(category));
        }
    }
    return chips;
}

QString QuickLinkStore::searchNeedle(const QString& query) { return query.trimmed().toLower(); }

// The needle must come from searchNeedle(), because only the link's texts are lowered here: "docs"
// finds the title "My Docs", "Docs" would not. The category has to match as a whole, the needle
// anywhere in the title, target or category.
bool QuickLinkStore::keeps(const QuickLinkItem& item, const QString& category, const QString& needle)
{
    if (category != allCategory && normalizedCategory(item.category).compare(category, Qt::CaseInsensitive) != 0)
        return false;
    return needle.isEmpty() || item.title.toLower().contains(needle) || item.target.toLower().contains(needle)
        || item.category.toLower().contains(needle);
}

QList<QuickLinkItem> QuickLinkStore::filteredItems() const
{
    const QString needle = searchNeedle(searchQuery_);
    QList<QuickLinkItem> kept;
    for (const QuickLinkItem& item : items_) {
        if (keeps(item, selectedCategory_, needle))
            kept.append(item);
    }
    return kept;
}

// An equal list signals nothing, which spares listeners a rebuild. The room is measured before the
// signal, so a listener that edits at once meets the right figure.
void QuickLinkStore::setItems(QList<QuickLinkItem> items)
{
    if (items_ == items)
        return;
    items_ = std::move(items);
    room_.measureBeside(items_);
    emit itemsChanged();
}

void QuickLinkStore::reload()
{
    // The launcher reloads at every opening, and a full file is 8 MB.
    if (std::optional<QList<QuickLinkItem>> items = storage_.loadQuickLinksIfChanged(seen_))
        setItems(std::move(*items));
}

bool QuickLinkStore::add(const QuickLinkItem& item)
{
    QList<QuickLinkItem> list = spare_.copyOf(items_);
    list.append(item);
    return commit(std::move(list), {}, {item});
}

bool QuickLinkStore::update(const QuickLinkItem& item)
{
    const auto found = std::find_if(items_.cbegin(), items_.cend(),
                                    [&item](const QuickLinkItem& stored) { return stored.id == item.id; });
    // A link no longer stored is not brought back, and true tells the caller that nothing was
    // refused.
    if (found == items_.cend())
        return true;
    const qsizetype index = found - items_.cbegin();
    QuickLinkItem changed = item;
    changed.updatedAt = IsoDate::nowUtc();
    QList<QuickLinkItem> list = spare_.copyOf(items_);
    const QuickLinkItem old = list[index];
    list[index] = changed;
    return commit(std::move(list), {old}, {changed});
}

// `removed` and `added` must be exactly what sets `items` apart from items_, since the room is
// judged from them and not from the whole list. A refusal leaves items_ as it was and saves
// nothing.
bool QuickLinkStore::commit(QList<QuickLinkItem> items, const QList<QuickLinkItem>& removed,
                            const QList<QuickLinkItem>& added)
{
    if (!room_.change(removed, added)) {
        emit noRoomForChange();
        return false;
    }
    spare_.keep(std::exchange(items_, std::move(items)));
    emit itemsChanged();
    persist();
    return true;
}

void QuickLinkStore::remove(const QUuid& id)
{
    QList<QuickLinkItem> removed;
    for (const QuickLinkItem& item : std::as_const(items_))
        if (item.id == id)
            removed << item;
    // An unknown id changes nothing and signals no change, but the list is still saved once more.
    if (removed.isEmpty()) {
        persist();
        return;
    }
    QList<QuickLinkItem> kept = spare_.copyOf(items_);
    kept.removeIf([&id](const QuickLinkItem& item) { return item.id == id; });
    (void)commit(std::move(kept), removed, {});
}

// Saves even if the list already equals the defaults, and is not subject to the refusal in
// commit().
void QuickLinkStore::resetToDefaults()
{
    setItems(QuickLinkItem::defaultItems());
    persist();
}

void QuickLinkStore::persist()
{
    // A failure is shown by the shell, which hears of every save; the list stays in
    // effect, and is tried again, until it is written.
    // The list saved is the one in memory: the next opening does not read it back.
    seen_ = storage_.saveQuickLinksLater(items_);
    emit persisted();
}

} // namespace qm
