#include "app/Modules/Clipboard/ClipboardStore.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/App/NoRoomNotice.hpp"
#include "app/Modules/Clipboard/ClipboardSearchMatcher.hpp"
#include "core/Storage/AppSettings.hpp"
#include "core/Storage/ClipboardDB.hpp"
#include "core/Storage/ManagedBlobFolder.hpp"
#include "core/Storage/PortableStorage.hpp"
#include "platform/PreferenceStore.hpp"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <numeric>

namespace qm {

namespace {

// Rows show the same: content is named by its hash, the rest is what the list shows.
bool sameRow(const ClipboardItem& x, const ClipboardItem& y)
{
    return x.id == y.id && x.contentHash == y.contentHash && x.createdAt == y.createdAt && x.isPinned == y.isPinned
        && x.sourceAppBundleID == y.sourceAppBundleID && x.imagePath == y.imagePath;
}

QList<ClipboardItem> pick(const QList<ClipboardItem>& source, const QList<qsizetype>& rows)
{
    QList<ClipboardItem> picked;
    picked.reserve(rows.size());
    for (qsizetype row : rows)
        picked.append(source.at(row));
    return picked;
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
    const bool saved = context_.writeSettingsNow([&](AppSettings& settings) {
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
    refilter(true);
    emit selectedFilterChanged();
}

void ClipboardStore::setSelectedItemID(std::optional<QUuid> id)
{
    if (selectedItemID_ == id)
        return;
    selectedItemID_ = id;
    selectedPlace_.reset();
    emit selectedItemIDChanged();
}

QList<qsizetype> ClipboardStore::allRows(qsizetype count)
{
    QList<qsizetype> rows(count);
    std::iota(rows.begin(), rows.end(), qsizetype(0));
    return rows;
}

void ClipboardStore::setRows(QList<ClipboardItem> source, QList<qsizetype> rows)
{
    // Places in one and the same list are compared as numbers, without reading the rows.
    const bool sameSource = source.constData() == source_.constData();
    const bool same = rows.size() == rows_.size()
        && (sameSource ? rows == rows_
                       : std::equal(rows.begin(), rows.end(), rows_.begin(),
                                    [&](qsizetype a, qsizetype b) { return sameRow(source.at(a), source_.at(b)); }));
    // A database search's answer (up to the limit's rows) is freed where the replaced rows are.
    if (!source_.isEmpty() && source_.constData() != snapshot_.constData() && source_.constData() != source.constData())
        recorder_.release([answer = std::exchange(source_, {})] {});
    source_ = std::move(source);
    rows_ = std::move(rows);
    if (same) {
        refilter(false); // the same rows, at other places of the new source
        return;
    }
    items_.reset();
    emit itemsChanged();
    refilter(true);
}

const QList<ClipboardItem>& ClipboardStore::items() const
{
    if (!items_)
        items_ = pick(source_, rows_);
    return *items_;
}

const QList<ClipboardItem>& ClipboardStore::filteredItems() const
{
    if (!filtered_)
        filtered_ = pick(source_, filteredRows_);
    return *filtered_;
}

void ClipboardStore::refilter(bool notify)
{
    if (selectedFilter_ == ClipboardFilterKind::all) {
        filteredRows_ = rows_;
    } else {
        filteredRows_.clear();
        for (qsizetype row : std::as_const(rows_))
            if (keeps(selectedFilter_, source_.at(row)))
                filteredRows_.append(row);
    }
    filtered_.reset();
    selectedPlace_.reset();
    if (notify)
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
    if (filteredRows_.isEmpty())
        return std::nullopt;
    return selectedPlace().value_or(0);
}

std::optional<qsizetype> ClipboardStore::selectedPlace() const
{
    if (!selectedPlace_) {
        selectedPlace_.emplace();
        for (qsizetype i = 0; selectedItemID_ && i < filteredRows_.size(); ++i) {
            if (filteredItem(i).id == *selectedItemID_) {
                selectedPlace_->emplace(i);
                break;
            }
        }
    }
    return *selectedPlace_;
}

std::optional<ClipboardItem> ClipboardStore::selectedItem() const
{
    const auto index = selectedIndex();
    return index ? std::optional(filteredItem(*index)) : std::nullopt;
}

void ClipboardStore::reload()
{
    if (!context_.clipboardDB()) {
        ++editSerial_; // a read still coming is of no use
        setSnapshot({}, true, 0);
        showEdit();
        return;
    }
    submitEdit({}, true);
}

void ClipboardStore::applySnapshot(ClipboardSnapshot snapshot)
{
    if (!context_.clipboardDB())
        return;
    if (snapshot.serial != editSerial_) {
        // An edit came after the read: the snapshot shows it already, and the rows read
        // with it come with the read that follows it.
        if (!readBackComing_)
            reload();
        return;
    }
    readBackComing_ = false;
    setSnapshot(std::move(snapshot.rows), snapshot.complete, snapshot.storedCount);
    showEdit();
}

void ClipboardStore::setSnapshot(QList<ClipboardItem> rows, bool complete, qsizetype storedCount)
{
    replacedRows_.append(std::exchange(snapshot_, std::move(rows)));
    snapshotComplete_ = complete;
    dropSearchIndex();
    digests_.prepare(snapshot_);
    setStoredCount(complete ? snapshot_.size() : storedCount);
    updatePinnedFillLimit();
}

void ClipboardStore::updatePinnedFillLimit()
{
    // The snapshot lists pinned rows first, up to the limit: all pinned, they fill it.
    const bool full = snapshot_.size() >= historyLimit_ && !snapshot_.isEmpty() && snapshot_.constLast().isPinned;
    if (pinnedFillLimit_ == full)
        return;
    pinnedFillLimit_ = full;
    emit pinnedFillLimitChanged();
}

void ClipboardStore::setStoredCount(qsizetype count)
{
    if (storedCount_ == count)
        return;
    storedCount_ = count;
    emit storedCountChanged();
}

void ClipboardStore::refresh()
{
    wantedSearch_.reset();
    awaitingIndex_ = false;
    if (!context_.clipboardDB()) {
        showAnswer({}, {}, false);
        return;
    }
    const QString query = searchQuery_.trimmed();
    if (query.isEmpty()) {
        showAnswer(snapshot_, allRows(snapshot_.size()), false);
    } else if (auto found = searchSnapshot(query)) {
        // Rows beyond the snapshot may match: only the database can say. Its answer starts
        // with the snapshot's matches, so those stand meanwhile; none yet is no answer.
        if (!snapshotComplete_)
            searchDatabase(query);
        const bool more = !snapshotComplete_ && found->isEmpty();
        showAnswer(snapshot_, std::move(*found), more);
    } else {
        // Answered once the index is made.
        awaitingIndex_ = true;
        showAnswer(snapshot_, {}, true);
    }
}

void ClipboardStore::showAnswer(QList<ClipboardItem> source, QList<qsizetype> rows, bool searching)
{
    const bool changed = searching_ != searching;
    searching_ = searching;
    setRows(std::move(source), std::move(rows));
    repairSelection();
    if (changed)
        emit searchingChanged();
}

void ClipboardStore::searchDatabase(const QString& query)
{
    wantedSearch_ = std::pair(query, editSerial_);
    if (!databaseSearching_)
        startDatabaseSearch();
}

void ClipboardStore::startDatabaseSearch()
{
    ClipboardDB* database = context_.clipboardDB();
    if (!database || !wantedSearch_)
        return;
    databaseSearching_ = true;
    const QString query = wantedSearch_->first;
    recorder_.submitSearch(*database, query, historyLimit_,
                           [this, query](std::optional<QList<ClipboardItem>> rows, std::uint64_t serial) {
                               databaseSearched(query, serial, std::move(rows));
                           });
}

void ClipboardStore::databaseSearched(const QString& query, std::uint64_t serial,
                                      std::optional<QList<ClipboardItem>> rows)
{
    databaseSearching_ = false;
    if (!wantedSearch_)
        return;
    // Another query was typed, or an edit came, while it ran: the one wanted now runs.
    if (*wantedSearch_ != std::pair(query, serial)) {
        startDatabaseSearch();
        return;
    }
    wantedSearch_.reset();
    // A failed search leaves the snapshot's matches listed.
    if (!rows) {
        showAnswer(source_, rows_, false);
        return;
    }
    const qsizetype count = rows->size();
    showAnswer(std::move(*rows), allRows(count), false);
}

std::optional<QList<qsizetype>> ClipboardStore::searchSnapshot(const QString& query)
{
    constexpr qsizetype kRememberedSearches = 8;
    const ClipboardSearchMatcher matcher(query);
    QList<qsizetype> rows;
    const auto same = std::find_if(searches_.begin(), searches_.end(),
                                   [&](const CachedSearch& earlier) { return earlier.needle == matcher.needle(); });
    if (same != searches_.end()) {
        // Typed back to an earlier query: its answer stands while the snapshot does.
        rows = same->rows;
        searches_.move(std::distance(searches_.begin(), same), 0);
    } else {
        prepareSearch();
        if (!index_)
            return std::nullopt;
        rows = freshSearch(matcher);
        searches_.prepend(CachedSearch{matcher.needle(), rows});
        if (searches_.size() > kRememberedSearches)
            searches_.removeLast();
    }
    if (rows.size() > historyLimit_)
        rows.resize(historyLimit_);
    return rows;
}

void ClipboardStore::prepareSearch()
{
    // Below this the index is made in a millisecond or two: sooner than a thread hands it over.
    constexpr qsizetype madeHereLength = 256 * 1024;
    if (index_ || indexMaker_.isMaking(indexGeneration_))
        return;
    if (ClipboardSearchIndex::indexedLength(snapshot_) <= madeHereLength)
        index_.emplace(snapshot_);
    else
        indexMaker_.make(snapshot_, indexGeneration_);
}

void ClipboardStore::indexMade(std::uint64_t generation, ClipboardSearchIndex index)
{
    if (generation != indexGeneration_ || index_) {
        // Some 80 MB, freed where the replaced rows are.
        recorder_.release([stale = std::move(index)] {});
        return;
    }
    index_.emplace(std::move(index));
    if (awaitingIndex_)
        refresh();
}

QList<qsizetype> ClipboardStore::freshSearch(const ClipboardSearchMatcher& matcher)
{
    // A longer query matches a subset of a shorter one it holds: typing on only looks
    // through what the last search found.
    const QList<qsizetype>* candidates = nullptr;
    for (const CachedSearch& earlier : std::as_const(searches_)) {
        if (matcher.narrows(ClipboardSearchMatcher(earlier.needle))
            && (!candidates || earlier.rows.size() < candidates->size()))
            candidates = &earlier.rows;
    }
    return matcher.matchingRows(snapshot_, *index_, candidates, &digests_);
}

namespace {

// The database's order: pinned first, then newest, then the larger id.
bool listedBefore(const ClipboardItem& a, const ClipboardItem& b)
{
    if (a.isPinned != b.isPinned)
        return a.isPinned;
    if (a.createdAt != b.createdAt)
        return a.createdAt > b.createdAt;
    return a.id.toString(QUuid::WithoutBraces).toUpper() > b.id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

bool ClipboardStore::removeFromSnapshot(const QUuid& id)
{
    const auto at =
        std::find_if(snapshot_.begin(), snapshot_.end(), [&](const ClipboardItem& row) { return row.id == id; });
    const bool found = at != snapshot_.end();
    if (found)
        snapshot_.erase(at);
    dropSearchIndex();
    // Beyond the snapshot the database alone knows what is left.
    setStoredCount(snapshotComplete_ ? snapshot_.size() : storedCount_ - (found ? 1 : 0));
    updatePinnedFillLimit();
    return snapshotComplete_;
}

bool ClipboardStore::placeInSnapshot(const ClipboardItem& item)
{
    if (!snapshotComplete_ || !removeFromSnapshot(item.id))
        return false;
    const auto at = std::find_if(snapshot_.begin(), snapshot_.end(),
                                 [&](const ClipboardItem& row) { return listedBefore(item, row); });
    snapshot_.insert(at, item);
    setStoredCount(snapshot_.size());
    updatePinnedFillLimit();
    return true;
}

bool ClipboardStore::togglePinInSnapshot(const QUuid& id)
{
    const auto at =
        std::find_if(snapshot_.begin(), snapshot_.end(), [&](const ClipboardItem& row) { return row.id == id; });
    if (!snapshotComplete_ || at == snapshot_.end())
        return false;
    ClipboardItem toggled = *at;
    toggled.isPinned = !toggled.isPinned;
    return placeInSnapshot(toggled);
}

bool ClipboardStore::clearSnapshot(bool keepPinned)
{
    if (!keepPinned) {
        setSnapshot({}, true, 0);
        return true;
    }
    // Pinned rows come first: after an unpinned one, every pinned row is in the snapshot.
    const bool everyPinned = snapshotComplete_
        || std::any_of(snapshot_.cbegin(), snapshot_.cend(), [](const ClipboardItem& row) { return !row.isPinned; });
    if (!everyPinned)
        return false;
    QList<ClipboardItem> pinned;
    std::copy_if(snapshot_.cbegin(), snapshot_.cend(), std::back_inserter(pinned),
                 [](const ClipboardItem& row) { return row.isPinned; });
    setSnapshot(std::move(pinned), true, 0);
    return true;
}

bool ClipboardStore::pruneSnapshot(std::int64_t limit)
{
    if (!snapshotComplete_)
        return false;
    // As the database prunes: every pinned row (listed first) and the newest unpinned ones.
    const auto pinned =
        std::count_if(snapshot_.cbegin(), snapshot_.cend(), [](const ClipboardItem& row) { return row.isPinned; });
    const qsizetype kept = std::min<qsizetype>(snapshot_.size(), std::max<std::int64_t>(limit, pinned));
    setSnapshot(snapshot_.first(std::min<qsizetype>(kept, limit)), kept <= limit, kept);
    return true;
}

void ClipboardStore::repairSelection()
{
    // Fixing the first row here would keep the oldest of the copies made since selected.
    if (!filteredRows_.isEmpty() && selectedItemID_ && !selectedPlace())
        setSelectedItemID(std::nullopt);
}

void ClipboardStore::holdSelection()
{
    if (!filteredRows_.isEmpty() && !selectedPlace())
        setSelectedItemID(filteredItem(0).id);
}

void ClipboardStore::reloadConfiguration()
{
    setHistoryLimitValue(limitFrom(context_.cachedSettings()));
    setExcludedApps(context_.cachedSettings().clipboardExcludedApps);
    reload();
}

void ClipboardStore::submitEdit(std::function<void(ClipboardDB&)> edit, bool readBack)
{
    ClipboardDB* database = context_.clipboardDB();
    if (!database)
        return;
    ++editSerial_;
    readBackComing_ = readBack;
    recorder_.submitEdit(*database, editSerial_, std::move(edit),
                         readBack ? std::optional(historyLimit_) : std::nullopt,
                         [this](ClipboardSnapshot snapshot) { applySnapshot(std::move(snapshot)); });
}

void ClipboardStore::showEdit()
{
    refresh();
    emit snapshotChanged();
    // The views have let go of the rows replaced: freeing their texts (some 90 MB for
    // 5,000 texts of 8 KB) is the recorder's work, not the UI thread's.
    if (replacedRows_.isEmpty() && replacedIndexes_.isEmpty())
        return;
    recorder_.release([rows = std::exchange(replacedRows_, {}), indexes = std::exchange(replacedIndexes_, {})] {});
}

void ClipboardStore::dropSearchIndex()
{
    ++indexGeneration_;
    searches_.clear();
    if (index_)
        replacedIndexes_.append(std::move(*index_));
    index_.reset();
}

void ClipboardStore::togglePin(const ClipboardItem& item)
{
    if (!context_.clipboardDB())
        return;
    // The changed row moves to its place; the database is read again only when that
    // cannot be worked out here.
    const bool placed = togglePinInSnapshot(item.id);
    submitEdit([id = item.id](ClipboardDB& database) { (void)database.togglePin(id); }, !placed);
    showEdit();
}

void ClipboardStore::deleteItem(const ClipboardItem& item)
{
    if (!context_.clipboardDB())
        return;
    const bool removed = removeFromSnapshot(item.id);
    // The database removes the image file itself once the row is gone, and only when it
    // lies in the image folder and no other row names it.
    submitEdit([id = item.id](ClipboardDB& database) { (void)database.deleteItem(id); }, !removed);
    showEdit();
}

void ClipboardStore::clearHistory(bool keepPinned)
{
    if (!context_.clipboardDB())
        return;
    // The list shows the outcome at once. The rows and their search index go on the
    // recorder's thread, after the copies recorded before and before those recorded
    // after; then every image file no row names.
    const bool cleared = clearSnapshot(keepPinned);
    submitEdit(
        [keepPinned, folder = blobFolder()](ClipboardDB& database) {
            (void)database.clearAll(keepPinned);
            sweepUnreferencedBlobs(database, folder);
        },
        !cleared);
    showEdit();
}

void ClipboardStore::sweepUnreferencedBlobs(ClipboardDB& database, const QString& folderPath)
{
    const ManagedBlobFolder folder(folderPath);
    const auto paths = database.imagePaths();
    if (!paths.ok())
        return; // an unreadable history keeps every file
    QSet<QString> kept;
    for (const QString& path : paths.value())
        if (const auto inside = folder.contain(path))
            kept.insert(*inside);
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
    updatePinnedFillLimit();
    if (!context_.clipboardDB())
        return;
    const bool pruned = pruneSnapshot(clamped);
    submitEdit([clamped](ClipboardDB& database) { (void)database.prune(clamped); }, !pruned);
    showEdit();
}

void ClipboardStore::saveExcludedApps()
{
    const QStringList apps = excludedApps_;
    context_.writeSettings([&apps](AppSettings& settings) { settings.clipboardExcludedApps = apps; });
}

bool ClipboardStore::addExcludedApp(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || excludedApps_.contains(trimmed, Qt::CaseInsensitive))
        return true;
    QStringList apps = excludedApps_ + QStringList{trimmed};
    if (!context_.settingsFit([&apps](AppSettings& settings) { settings.clipboardExcludedApps = apps; })) {
        NoRoomNotice::show(context_.toastManager(), context_.localization(), PortableStorage::appSettingsFilename);
        return false;
    }
    setExcludedApps(std::move(apps));
    saveExcludedApps();
    return true;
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
