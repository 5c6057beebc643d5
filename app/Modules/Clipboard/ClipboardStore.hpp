#pragma once

#include "app/Modules/Clipboard/ClipboardFilterKind.hpp"
#include "app/Modules/Clipboard/ClipboardSearchIndex.hpp"
#include "app/Modules/Clipboard/ClipboardTextDigests.hpp"
#include "core/Storage/ClipboardItem.hpp"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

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
// rows than the limit, the database itself is searched. Main thread only, except
// `historyWriteMutex` and `editSerial`.
class ClipboardStore final : public QObject {
    Q_OBJECT
public:
    static inline const QString legacyExcludedAppsKey = QStringLiteral("com.quillmoor.clipboard.excluded_apps.v1");
    static constexpr std::int64_t minimumHistoryLimit = 50;
    static constexpr std::int64_t maximumHistoryLimit = 5000;

    // Folds a legacy list of excluded applications into the settings, reads the two
    // settings and the history. The context outlives the store.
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

    // Makes ready what the first search of the snapshot needs (the panel calls it as it shows).
    void prepareSearch();
    // Reads the snapshot from the database, then `refresh()`.
    void reload();
    // A non-blank search text searches, else the newest rows, pinned first; at most the
    // limit. The selection stays on its row while that is listed, else it is dropped
    // (an empty list leaves it alone).
    void refresh();
    // A snapshot read beside the UI thread (after a recording): taken when no edit of the
    // store came after `serial`, else the database is read again.
    void applySnapshot(QList<ClipboardItem> rows, bool complete, std::uint64_t serial);
    // The snapshot as the database gives it: the newest rows up to `limit`, pinned first,
    // and whether that is every row. Any thread.
    static std::pair<QList<ClipboardItem>, bool> readSnapshot(ClipboardDB& database, std::int64_t limit);
    // The limit (at least 50) and the excluded applications from the settings, then reload().
    void reloadConfiguration();

    void togglePin(const ClipboardItem& item);
    // The row goes, then its image file when no other row names it (inside the image folder only).
    void deleteItem(const ClipboardItem& item);
    // The rows go first, then every image file that no remaining row names.
    void clearHistory(bool keepPinned);
    // Clamped to 50...5000, stored, and the history pruned to it at once.
    void setHistoryLimit(std::int64_t value);
    // Trimmed; a blank text or one already listed (ignoring case) changes nothing.
    void addExcludedApp(const QString& text);
    // Every entry exactly equal to `text` goes; the list is saved either way.
    void removeExcludedApp(const QString& text);

    // "clipboard_blobs" in the application folder.
    QString blobFolder() const;
    // Held by whoever writes the history (rows, image files) and by whoever reads a
    // snapshot beside the UI thread, so that a sweep never takes a file whose row is still
    // being written and a snapshot knows which edits it holds. Any thread.
    std::mutex& historyWriteMutex() { return historyWriteMutex_; }
    // Counts the store's own edits; read under `historyWriteMutex`. Any thread.
    std::uint64_t editSerial() const { return editSerial_.load(); }

signals:
    void itemsChanged();
    void storedCountChanged();
    // `filteredItems` was worked out again (new rows or another filter).
    void filteredItemsChanged();
    void searchQueryChanged();
    void selectedFilterChanged();
    void selectedItemIDChanged();
    void excludedAppsChanged();
    void historyLimitChanged();
    void pinnedFillLimitChanged();
    // The store changed the history itself: what the control centre shows is to be read again.
    void historyEdited();

private:
    void foldLegacyExcludedApps();
    // The listed rows: `rows` places in `source`.
    void setRows(QList<ClipboardItem> source, QList<qsizetype> rows);
    static QList<qsizetype> allRows(qsizetype count);
    void setSnapshot(QList<ClipboardItem> rows, bool complete);
    void setStoredCount(qsizetype count);
    void updatePinnedFillLimit();
    QList<qsizetype> searchSnapshot(const QString& query);
    QList<qsizetype> freshSearch(const ClipboardSearchMatcher& matcher);
    // Puts a row changed by an edit into the snapshot at its place; false when the
    // snapshot cannot say (it does not hold every row).
    bool placeInSnapshot(const ClipboardItem& item);
    bool removeFromSnapshot(const QUuid& id);
    void setExcludedApps(QStringList apps);
    void setHistoryLimitValue(std::int64_t limit);
    void refilter(bool notify);
    void repairSelection();
    // The selected row's place in the filtered rows; nullopt when it is not listed.
    std::optional<qsizetype> selectedPlace() const;
    void saveExcludedApps();
    // Removes the image files that no remaining row names; nothing when the rows cannot
    // be read.
    void sweepUnreferencedBlobs();
    void finishEdit();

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
    ClipboardTextDigests digests_;
    std::mutex historyWriteMutex_;
    std::atomic<std::uint64_t> editSerial_{0};
};

} // namespace qm
