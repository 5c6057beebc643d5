#pragma once

#include "core/Storage/SeenFile.hpp"
#include "core/Storage/ListFileRoom.hpp"
#include "core/Storage/QuickLinkItem.hpp"
#include "core/Storage/SpareListBlock.hpp"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

namespace qm {

// The quick links in their stored order, with the launcher's search text and category
// chip. Every change is handed to the file's writer at once and written beside the UI
// thread; a save that fails keeps the change in memory and is tried again (the shell says
// so). Main thread only.
class QuickLinkStore final : public QObject {
    Q_OBJECT
public:
    static inline const QString allCategory = QStringLiteral("All");
    static inline const QString generalCategory = QStringLiteral("General");

    // The storage outlives the store. Loads the stored links.
    explicit QuickLinkStore(PortableStorage& storage, QObject* parent = nullptr);

    const QList<QuickLinkItem>& items() const { return items_; }
    const QString& searchQuery() const { return searchQuery_; }
    const QString& selectedCategory() const { return selectedCategory_; }
    void setSearchQuery(const QString& query);
    void setSelectedCategory(const QString& category);

    // "All", then each normalised category once, in order of first appearance; letter
    // case makes a difference.
    QStringList categories() const;
    // The items of the selected chip (ignoring case) whose title, target or stored
    // category holds the trimmed, lower-cased search text.
    QList<QuickLinkItem> filteredItems() const;

    // The stored list again (a missing or unreadable file gives the built-in links). A file
    // still as it was when read is not read again: the list in memory is what it holds.
    void reload();
    // What the list in memory is of the file: as it was read, or the store's own save.
    const SeenFile& stamp() const { return seen_; }
    // Appended as given.
    bool add(const QuickLinkItem& item);
    // Replaces the first item with its id, stamped now; an id no longer stored changes
    // nothing and saves nothing.
    bool update(const QuickLinkItem& item);
    // (Both give false, and change nothing, when the quick-links file has no room for the
    // change: its save would fail. noRoomForChange says so.)
    // Removes every item with the id and saves, also when none was removed.
    void remove(const QUuid& id);
    // The built-in links, with new ids.
    void resetToDefaults();

    // Trimmed; "General" when nothing is left.
    static QString normalizedCategory(const QString& category);
    // The search text as links are matched against it: trimmed and lower-cased.
    static QString searchNeedle(const QString& query);
    // Whether the chip `category` and the search `needle` keep `item`.
    static bool keeps(const QuickLinkItem& item, const QString& category, const QString& needle);

signals:
    void itemsChanged();
    void searchQueryChanged();
    void selectedCategoryChanged();
    // A change was handed to the file's writer: a load of the file gives it from now on.
    void persisted();
    // A change was not made: the file had no room for it.
    void noRoomForChange();

private:
    // A list from the file (or the defaults): measured for the room its edits take.
    void setItems(QList<QuickLinkItem> items);
    // Makes and saves a change of `removed` for `added`, if the file has room for it.
    bool commit(QList<QuickLinkItem> items, const QList<QuickLinkItem>& removed, const QList<QuickLinkItem>& added);
    void persist();

    PortableStorage& storage_;
    // What items_ is of the file: as it was read, or the save of it handed to the writer.
    SeenFile seen_;
    QList<QuickLinkItem> items_;
    // How large the file of the list is: an edit is tried against its limit by what it changes.
    ListFileRoom<QuickLinkItem> room_{PortableStorage::quickLinksFilename};
    // Where an edit makes its copy of the list.
    SpareListBlock<QuickLinkItem> spare_;
    QString searchQuery_;
    QString selectedCategory_ = allCategory;
};

} // namespace qm
