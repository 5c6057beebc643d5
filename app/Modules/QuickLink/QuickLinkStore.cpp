#include "app/Modules/QuickLink/QuickLinkStore.hpp"

#include "core/Storage/IsoDate.hpp"
#include "core/Storage/PortableStorage.hpp"

#include <QSet>

namespace qm {

QuickLinkStore::QuickLinkStore(PortableStorage& storage, QObject* parent)
    : QObject(parent)
    , storage_(storage)
    , items_(storage.loadQuickLinksIfChanged(seen_).value_or(QList<QuickLinkItem>()))
{ }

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

QString QuickLinkStore::normalizedCategory(const QString& category)
{
    const QString trimmed = category.trimmed();
    return trimmed.isEmpty() ? generalCategory : trimmed;
}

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

void QuickLinkStore::setItems(QList<QuickLinkItem> items)
{
    if (items_ == items)
        return;
    items_ = std::move(items);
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
    QList<QuickLinkItem> list = items_;
    list.append(item);
    return commit(std::move(list));
}

bool QuickLinkStore::update(const QuickLinkItem& item)
{
    QList<QuickLinkItem> list = items_;
    for (QuickLinkItem& stored : list) {
        if (stored.id != item.id)
            continue;
        stored = item;
        stored.updatedAt = IsoDate::nowUtc();
        return commit(std::move(list));
    }
    return true;
}

bool QuickLinkStore::commit(QList<QuickLinkItem> items)
{
    if (!storage_.fitsInFile(PortableStorage::quickLinksFilename, items)) {
        emit noRoomForChange();
        return false;
    }
    setItems(std::move(items));
    persist();
    return true;
}

void QuickLinkStore::remove(const QUuid& id)
{
    QList<QuickLinkItem> list = items_;
    list.removeIf([&id](const QuickLinkItem& item) { return item.id == id; });
    setItems(std::move(list));
    persist();
}

void QuickLinkStore::resetToDefaults()
{
    setItems(QuickLinkItem::defaultItems());
    persist();
}

void QuickLinkStore::persist()
{
    // A failure is shown by the shell, which hears of every save; the list stays in
    // effect for this run and the next reload brings back the file.
    (void)storage_.saveQuickLinks(items_);
    seen_.reset();
    emit persisted();
}

} // namespace qm
