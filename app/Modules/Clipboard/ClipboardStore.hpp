#pragma once

#include "app/Modules/Clipboard/ClipboardFilterKind.hpp"
#include "app/Modules/Clipboard/ClipboardRecorder.hpp"
#include "app/Modules/Clipboard/ClipboardSearchIndex.hpp"
#include "app/Modules/Clipboard/ClipboardSearchIndexMaker.hpp"
#include "app/Modules/Clipboard/ClipboardSnapshot.hpp"
#include "app/Modules/Clipboard/ClipboardTextDigests.hpp"
#include "core/Storage/ClipboardItem.hpp"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

namespace qm {

class ClipboardDB;
class ClipboardSearchMatcher;
class ModuleContext;

// The clipboard history as the panel and the settings page see it: the rows last read,
// the panel's search text, filter and selection, the history limit and the user's
// excluded applications (both kept in the settings record), and the user's edits of the
// history. Each property has a ...Changed signal, emitted only on a real change. Every
// database, file or settings failure is swallowed: the list is read again regardless.
//
// The newest rows up to the limit are kept in memory (the snapshot), and every write this
// program makes to the history brings it up to date, so a search runs over memory, not the
// database: the panel's keystrokes never wait for a scan of a large history. The search
// decides as the database's does (ClipboardSearchMatcher); when the database holds more
// rows than the limit, the database itself is searched too, beside the UI thread. Edits
// show at once and are written by the recorder, the history's one writer, in order with
// the copies it records; the UI thread never touches the database. Main thread only.
class ClipboardStore final : public QObject {
    Q_OBJECT
public:
    static inline const QString legacyExcludedAppsKey = QStringLiteral("com.quillmoor.clipboard.excluded_apps.v1");
    static constexpr std::int64_t minimumHistoryLimit = 50;
    static constexpr std::int64_t maximumHistoryLimit = 5000;

    // Folds a legacy list of excluded applications into the settings, reads the two
    // settings and has the history read. The context outlives the store.
    explicit ClipboardStore(ModuleContext& context, QObject* parent = nullptr);

    // Pinned first, then newest first. The rows are kept as places in the snapshot; the
    // list itself is made on the first call after a change (the views use the counts and
    // `filteredItem`).
    const QList<ClipboardItem>& items() const;
    // Every row of the history, whatever the panel's search lists.
    qsizetype storedCount() const { return storedCount_; }
    // The first `count` rows of the history, pinned first, then newest: what the database
    // lists first.
    QList<ClipboardItem> newest(qsizetype count) const { return snapshot_.first(std::min(count, snapshot_.size())); }
    const QString& searchQuery() const { return searchQuery_; }
    // Does not read the history again: the panel calls reload() for each edit.
    void setSearchQuery(const QString& query);
    ClipboardFilterKind selectedFilter() const { return selectedFilter_; }
    void setSelectedFilter(ClipboardFilterKind filter);
    const std::optional<QUuid>& selectedItemID() const { return selectedItemID_; }
    void setSelectedItemID(std::optional<QUuid> id);
    const QStringList& excludedApps() const { return excludedApps_; }
    std::int64_t historyLimit() const { return historyLimit_; }

    // `items` narrowed by the filter, in order.
    const QList<ClipboardItem>& filteredItems() const;
    qsizetype filteredCount() const { return filteredRows_.size(); }
    const ClipboardItem& filteredItem(qsizetype index) const { return source_.at(filteredRows_.at(index)); }
    // The filtered row with the selected id, else the first filtered row. The store
    // itself never picks a row: a selected row no longer listed leaves no choice.
    std::optional<ClipboardItem> selectedItem() const;
    // Its place in `filteredItems`; nullopt for an empty list.
    std::optional<qsizetype> selectedIndex() const;
    // The row shown selected becomes the chosen one (the panel, while it shows): copies
    // made later leave it selected.
    void holdSelection();
    // Pinned rows alone reach the limit: each new copy is pruned as soon as it is recorded.
    bool pinnedFillLimit() const { return pinnedFillLimit_; }

    // Makes ready what the first search of the snapshot needs (the panel calls it as it
    // shows): here for a small history, beside the UI thread for a large one.
    void prepareSearch();
    // Has the recorder read the snapshot from the database, then `refresh()`.
    void reload();
    // A non-blank search text searches, else the newest rows, pinned first; at most the
    // limit. The selection stays on its row while that is listed, else it is dropped
    // (an empty list leaves it alone). Where the snapshot holds not every row, its matches
    // are listed at once and the database's answer, which starts with them, follows.
    void refresh();
    // The search text is not answered yet (the snapshot's index is being made, or the
    // snapshot found nothing and the database is still looking): nothing is listed
    // meanwhile, so that no row of an earlier search is taken for its answer.
    bool isSearching() const { return searching_; }
    // A snapshot read beside the UI thread: taken when no edit of the store came after
    // its serial, else left for the read that follows that edit.
    void applySnapshot(ClipboardSnapshot snapshot);
    // The limit (at least 50) and the excluded applications from the settings, then reload().
    void reloadConfiguration();

    // Each edit shows at once; the recorder writes it after the copies recorded before.
    void togglePin(const ClipboardItem& item);
    // The row goes, then its image file when no other row names it (inside the image folder only).
    void deleteItem(const ClipboardItem& item);
    // The rows go first, then every image file that no remaining row names.
    void clearHistory(bool keepPinned);
    // Clamped to 50...5000, stored, and the history pruned to it.
    void setHistoryLimit(std::int64_t value);
    // Trimmed; a blank text or one already listed (ignoring case) changes nothing. False,
    // and nothing changed, when the settings file has no room for it (the toast says so).
    bool addExcludedApp(const QString& text);
    // Every entry exactly equal to `text` goes; the list is saved either way.
    void removeExcludedApp(const QString& text);

    // "clipboard_blobs" in the application folder.
    QString blobFolder() const;
    // Writes the history: the copies recorded and the edits of the store.
    ClipboardRecorder& recorder() { return recorder_; }
    // Counts the store's own edits (and its reads of the database).
    std::uint64_t editSerial() const { return editSerial_; }
    // Makes the search index of a large history.
    ClipboardSearchIndexMaker& searchIndexMaker() { return indexMaker_; }

signals:
    void itemsChanged();
    void storedCountChanged();
    // `filteredItems` was worked out again (new rows or another filter).
    void filteredItemsChanged();
    void searchQueryChanged();
    // isSearching() changed; emitted after the rows and the selection it goes with.
    void searchingChanged();
    void selectedFilterChanged();
    void selectedItemIDChanged();
    void excludedAppsChanged();
    void historyLimitChanged();
    void pinnedFillLimitChanged();
    // The rows in memory changed (an edit, a read of the database): what the control
    // centre shows is to be read again.
    void snapshotChanged();

private:
    void foldLegacyExcludedApps();
    // The listed rows: `rows` places in `source`.
    void setRows(QList<ClipboardItem> source, QList<qsizetype> rows);
    static QList<qsizetype> allRows(qsizetype count);
    void setSnapshot(QList<ClipboardItem> rows, bool complete, qsizetype storedCount);
    void setStoredCount(qsizetype count);
    // Hands an edit to the recorder; with `readBack`, the snapshot is read again after it,
    // for edits whose outcome the snapshot cannot tell.
    void submitEdit(std::function<void(ClipboardDB&)> edit, bool readBack);
    // After a change of the snapshot: the rows listed again, and said.
    void showEdit();
    void dropSearchIndex();
    // Each applies an edit to the snapshot; false when the snapshot cannot tell its outcome
    // (it does not hold every row).
    bool clearSnapshot(bool keepPinned);
    bool pruneSnapshot(std::int64_t limit);
    bool togglePinInSnapshot(const QUuid& id);
    // The database searched for what the snapshot may lack.
    void searchDatabase(const QString& query);
    void startDatabaseSearch();
    void databaseSearched(const QString& query, std::uint64_t serial, std::optional<QList<ClipboardItem>> rows);
    void updatePinnedFillLimit();
    // Nothing while the snapshot's index is being made beside the UI thread.
    std::optional<QList<qsizetype>> searchSnapshot(const QString& query);
    QList<qsizetype> freshSearch(const ClipboardSearchMatcher& matcher);
    void indexMade(std::uint64_t generation, ClipboardSearchIndex index);
    // Lists `rows` of `source` (none while searching), settles the selection, then says
    // whether the search text is answered.
    void showAnswer(QList<ClipboardItem> source, QList<qsizetype> rows, bool searching);
    // Puts a row changed by an edit into the snapshot at its place; false when the
    // snapshot cannot say (it does not hold every row).
    bool placeInSnapshot(const ClipboardItem& item);
    // Takes the row out of the snapshot; false as above.
    bool removeFromSnapshot(const QUuid& id);
    void setExcludedApps(QStringList apps);
    void setHistoryLimitValue(std::int64_t limit);
    void refilter(bool notify);
    void repairSelection();
    // The selected row's place in the filtered rows; nullopt when it is not listed.
    std::optional<qsizetype> selectedPlace() const;
    void saveExcludedApps();
    // Removes the image files in `folder` that no row names; nothing when the rows cannot
    // be read. On the recorder's thread.
    static void sweepUnreferencedBlobs(ClipboardDB& database, const QString& folder);

    ModuleContext& context_;
    QList<ClipboardItem> source_; // the snapshot, or a search of the database
    QList<qsizetype> rows_;
    QList<qsizetype> filteredRows_;
    mutable std::optional<QList<ClipboardItem>> items_;
    mutable std::optional<QList<ClipboardItem>> filtered_;
    QString searchQuery_;
    ClipboardFilterKind selectedFilter_ = ClipboardFilterKind::all;
    std::optional<QUuid> selectedItemID_;
    // Worked out once for each list and selection.
    mutable std::optional<std::optional<qsizetype>> selectedPlace_;
    QStringList excludedApps_;
    std::int64_t historyLimit_ = 500;
    QList<ClipboardItem> snapshot_;
    bool snapshotComplete_ = true;
    qsizetype storedCount_ = 0;
    bool pinnedFillLimit_ = false;
    // Recent searches over the snapshot: their query and the snapshot rows they found.
    struct CachedSearch {
        QString needle;
        QList<qsizetype> rows;
    };
    QList<CachedSearch> searches_;
    // The snapshot's short fields for searching, made at the first search after a change.
    std::optional<ClipboardSearchIndex> index_;
    // Numbers the snapshots the index is made for.
    std::uint64_t indexGeneration_ = 0;
    // A search waits for the index being made.
    bool awaitingIndex_ = false;
    bool searching_ = false;
    ClipboardSearchIndexMaker indexMaker_{
        [this](std::uint64_t generation, ClipboardSearchIndex index) { indexMade(generation, std::move(index)); }};
    ClipboardTextDigests digests_;
    // What the snapshot's changes replaced, until showEdit() hands it to the recorder.
    QList<QList<ClipboardItem>> replacedRows_;
    QList<ClipboardSearchIndex> replacedIndexes_;
    std::uint64_t editSerial_ = 0;
    // The last edit's recorder job reads the snapshot back.
    bool readBackComing_ = false;
    // The database search wanted (its query, and the edit it is to follow), and whether
    // one runs.
    std::optional<std::pair<QString, std::uint64_t>> wantedSearch_;
    bool databaseSearching_ = false;
    // Last: its jobs end before the rest of the store goes.
    ClipboardRecorder recorder_;
};

} // namespace qm
