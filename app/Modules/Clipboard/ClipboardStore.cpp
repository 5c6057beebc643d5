#include "app/Modules/Clipboard/ClipboardStore.hpp"

#include "app/App/ModuleContext.hpp"
#include "core/Storage/AppSettings.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/ManagedBlobFolder.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/PreferenceStore.hpp"

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <algorithm>

namespace qm {

namespace {

constexpr std::int64_t kSweepPage = 1000;

// Rows show the same: content is named by its hash, the rest is what the list shows.
bool sameRows(const QList<ClipboardItem>& a, const QList<ClipboardItem>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ClipboardItem& x, const ClipboardItem& y) {
        return x.id == y.id && x.contentHash == y.contentHash && x.createdAt == y.createdAt && x.isPinned == y.isPinned
            && x.sourceAppBundleID == y.sourceAppBundleID && x.imagePath == y.imagePath;
    });
}

std::int64_t limitFrom(const AppSettings& settings)
{
    return std::max(settings.clipboardMaxItems, ClipboardStore::minimumHistoryLimit);
}

} // namespace

ClipboardStore::ClipboardStore(ModuleContext& context, QObject* parent) : QObject(parent), context_(context)
{
    foldLegacyExcludedApps();
    historyLimit_ = limitFrom(context_.cachedSettings());
    excludedApps_ = context_.cachedSettings().clipboardExcludedApps;
    reload();
}

void ClipboardStore::foldLegacyExcludedApps()
{
    PreferenceStore& defaults = *context_.platform().preferences;
    const QStringList legacy = defaults.value(legacyExcludedAppsKey).toStringList();
    if (legacy.isEmpty())
        return;
    const bool saved = context_.writeSettings([&](AppSettings& settings) {
        QStringList& apps = settings.clipboardExcludedApps;
        for (const QString& entry : legacy)
            if (!apps.contains(entry, Qt::CaseInsensitive))
                apps << entry;
    });
    // Kept until the list is safely in the settings file, so that it is folded in again
    // at the next start instead of being lost.
    if (saved)
        defaults.remove(legacyExcludedAppsKey);
}

void ClipboardStore::setSearchQuery(const QString& query)
{
    if (searchQuery_ == query)
        return;
    searchQuery_ = query;
    emit searchQueryChanged();
}

void ClipboardStore::setSelectedFilter(ClipboardFilterKind filter)
{
    if (selectedFilter_ == filter)
        return;
    selectedFilter_ = filter;
    refilter();
    emit selectedFilterChanged();
}

void ClipboardStore::setSelectedItemID(std::optional<QUuid> id)
{
    if (selectedItemID_ == id)
        return;
    selectedItemID_ = id;
    emit selectedItemIDChanged();
}

void ClipboardStore::setItems(QList<ClipboardItem> items)
{
    if (sameRows(items_, items))
        return;
    items_ = std::move(items);
    emit itemsChanged();
    refilter();
}

void ClipboardStore::refilter()
{
    if (selectedFilter_ == ClipboardFilterKind::all) {
        filtered_ = items_; // shared, not copied
    } else {
        filtered_.clear();
        for (const ClipboardItem& item : std::as_const(items_))
            if (keeps(selectedFilter_, item))
                filtered_.append(item);
    }
    emit filteredItemsChanged();
}

void ClipboardStore::setExcludedApps(QStringList apps)
{
    if (excludedApps_ == apps)
        return;
    excludedApps_ = std::move(apps);
    emit excludedAppsChanged();
}

void ClipboardStore::setHistoryLimitValue(std::int64_t limit)
{
    if (historyLimit_ == limit)
        return;
    historyLimit_ = limit;
    emit historyLimitChanged();
}

std::optional<qsizetype> ClipboardStore::selectedIndex() const
{
    if (filtered_.isEmpty())
        return std::nullopt;
    if (selectedItemID_) {
        for (qsizetype i = 0; i < filtered_.size(); ++i)
            if (filtered_[i].id == *selectedItemID_)
                return i;
    }
    return 0;
}

std::optional<ClipboardItem> ClipboardStore::selectedItem() const
{
    const auto index = selectedIndex();
    return index ? std::optional(filtered_.at(*index)) : std::nullopt;
}

void ClipboardStore::reload()
{
    ClipboardDB* database = context_.clipboardDB();
    if (!database) {
        setItems({});
        return;
    }
    const QString query = searchQuery_.trimmed();
    auto read = query.isEmpty() ? database->fetchAll(historyLimit_, 0, true) : database->search(query, historyLimit_);
    setItems(read.ok() ? std::move(read).value() : QList<ClipboardItem>{});
    repairSelection();
}

void ClipboardStore::repairSelection()
{
    if (filtered_.isEmpty())
        return;
    const bool listed = selectedItemID_
        && std::any_of(filtered_.begin(), filtered_.end(),
                       [&](const ClipboardItem& item) { return item.id == *selectedItemID_; });
    if (!listed)
        setSelectedItemID(filtered_.first().id);
}

void ClipboardStore::reloadConfiguration()
{
    setHistoryLimitValue(limitFrom(context_.cachedSettings()));
    setExcludedApps(context_.cachedSettings().clipboardExcludedApps);
    reload();
}

void ClipboardStore::finishEdit()
{
    reload();
    emit historyEdited();
}

void ClipboardStore::togglePin(const ClipboardItem& item)
{
    ClipboardDB* database = context_.clipboardDB();
    if (!database)
        return;
    (void)database->togglePin(item.id);
    finishEdit();
}

void ClipboardStore::deleteItem(const ClipboardItem& item)
{
    ClipboardDB* database = context_.clipboardDB();
    if (!database)
        return;
    // The database removes the image file itself once the row is gone, and only when it
    // lies in the image folder and no other row names it.
    (void)database->deleteItem(item.id);
    finishEdit();
}

void ClipboardStore::clearHistory(bool keepPinned)
{
    ClipboardDB* database = context_.clipboardDB();
    if (!database)
        return;
    {
        std::lock_guard lock(blobFolderMutex_);
        (void)database->clearAll(keepPinned);
        sweepUnreferencedBlobs();
    }
    finishEdit();
}

void ClipboardStore::sweepUnreferencedBlobs()
{
    ClipboardDB* database = context_.clipboardDB();
    const ManagedBlobFolder folder(blobFolder());
    QSet<QString> kept;
    for (std::int64_t offset = 0;; offset += kSweepPage) {
        auto page = database->fetchAll(kSweepPage, offset, false);
        if (!page.ok())
            return; // an unreadable history keeps every file
        for (const ClipboardItem& item : page.value())
            if (item.imagePath)
                if (const auto inside = folder.contain(*item.imagePath))
                    kept.insert(*inside);
        if (page.value().size() < kSweepPage)
            break;
    }
    QDirIterator entries(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const auto inside = folder.contain(entries.next());
        if (inside && !kept.contains(*inside))
            folder.removeFile(*inside);
    }
}

void ClipboardStore::setHistoryLimit(std::int64_t value)
{
    const std::int64_t clamped = std::clamp(value, minimumHistoryLimit, maximumHistoryLimit);
    setHistoryLimitValue(clamped);
    context_.writeSettings([clamped](AppSettings& settings) { settings.clipboardMaxItems = clamped; });
    if (ClipboardDB* database = context_.clipboardDB())
        (void)database->prune(clamped);
    finishEdit();
}

void ClipboardStore::saveExcludedApps()
{
    const QStringList apps = excludedApps_;
    context_.writeSettings([&apps](AppSettings& settings) { settings.clipboardExcludedApps = apps; });
}

void ClipboardStore::addExcludedApp(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || excludedApps_.contains(trimmed, Qt::CaseInsensitive))
        return;
    setExcludedApps(excludedApps_ + QStringList{trimmed});
    saveExcludedApps();
}

void ClipboardStore::removeExcludedApp(const QString& text)
{
    QStringList apps = excludedApps_;
    apps.removeAll(text);
    setExcludedApps(std::move(apps));
    saveExcludedApps();
}

QString ClipboardStore::blobFolder() const
{
    return QDir(context_.storage().baseURL()).filePath(QStringLiteral("clipboard_blobs"));
}

} // namespace qm
