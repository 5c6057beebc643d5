#pragma once

#include "app/Modules/Clipboard/ClipboardFilterKind.hpp"
#include "core/Storage/ClipboardItem.hpp"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <mutex>
#include <optional>

namespace qm {

class ModuleContext;

// The clipboard history as the panel and the settings page see it: the rows last read,
// the panel's search text, filter and selection, the history limit and the user's
// excluded applications (both kept in the settings record), and the user's edits of the
// history. Each property has a ...Changed signal, emitted only on a real change. Every
// database, file or settings failure is swallowed: the list is read again regardless.
// Main thread only, except `blobFolderMutex`.
class ClipboardStore final : public QObject {
    Q_OBJECT
public:
    static inline const QString legacyExcludedAppsKey = QStringLiteral("com.quillmoor.clipboard.excluded_apps.v1");
    static constexpr std::int64_t minimumHistoryLimit = 50;
    static constexpr std::int64_t maximumHistoryLimit = 5000;

    // Folds a legacy list of excluded applications into the settings, reads the two
    // settings and the history. The context outlives the store.
    explicit ClipboardStore(ModuleContext& context, QObject* parent = nullptr);

    // Pinned first, then newest first.
    const QList<ClipboardItem>& items() const { return items_; }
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
    const QList<ClipboardItem>& filteredItems() const { return filtered_; }
    // The filtered row with the selected id, else the first filtered row.
    std::optional<ClipboardItem> selectedItem() const;
    // Its place in `filteredItems`; nullopt for an empty list.
    std::optional<qsizetype> selectedIndex() const;

    // A non-blank search text searches, else the newest rows, pinned first; at most the
    // limit. The selection stays on its row while that is listed, else moves to the
    // first (an empty list leaves it alone).
    void reload();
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
    // Held by whoever writes into the image folder or sweeps it, so that a sweep never
    // takes a file whose row is still being written. Any thread.
    std::mutex& blobFolderMutex() { return blobFolderMutex_; }

signals:
    void itemsChanged();
    // `filteredItems` was worked out again (new rows or another filter).
    void filteredItemsChanged();
    void searchQueryChanged();
    void selectedFilterChanged();
    void selectedItemIDChanged();
    void excludedAppsChanged();
    void historyLimitChanged();
    // The store changed the history itself: what the control centre shows is to be read again.
    void historyEdited();

private:
    void foldLegacyExcludedApps();
    void setItems(QList<ClipboardItem> items);
    void setExcludedApps(QStringList apps);
    void setHistoryLimitValue(std::int64_t limit);
    void refilter();
    void repairSelection();
    void saveExcludedApps();
    // Removes the image files that no remaining row names; nothing when the rows cannot
    // be read.
    void sweepUnreferencedBlobs();
    void finishEdit();

    ModuleContext& context_;
    QList<ClipboardItem> items_;
    QList<ClipboardItem> filtered_;
    QString searchQuery_;
    ClipboardFilterKind selectedFilter_ = ClipboardFilterKind::all;
    std::optional<QUuid> selectedItemID_;
    QStringList excludedApps_;
    std::int64_t historyLimit_ = 500;
    std::mutex blobFolderMutex_;
};

} // namespace qm
