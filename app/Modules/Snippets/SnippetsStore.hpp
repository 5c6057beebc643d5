#pragma once

#include "core/Storage/FileStamp.hpp"
#include "core/Storage/ListFileRoom.hpp"
#include "core/Storage/SpareListBlock.hpp"
#include "core/Storage/TextSnippet.hpp"

#include <QList>
#include <QObject>
#include <QThreadPool>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace qm {

// The user's text snippets, shared by the listener, the picker and the settings page,
// with the picker's search text. Every change is handed to the snippets file's writer at
// once and written beside the UI thread (a failed write keeps the change in memory and is
// tried again). An edit costs what it changes while nothing else holds the list (its last
// save written, the listener's index built, no picker or palette open): the list is changed
// where it stands; else it is copied first. Main thread only.
class SnippetsStore final : public QObject {
    Q_OBJECT
public:
    // `storage` may be null: loads then change nothing and nothing is written.
    explicit SnippetsStore(PortableStorage* storage, QObject* parent = nullptr);
    ~SnippetsStore() override;

    const QList<TextSnippet>& snippets() const { return snippets_; }
    const QString& searchQuery() const { return searchQuery_; }
    void setSearchQuery(const QString& query);

    // The list as the picker filters it: everything for a blank query, else the snippets
    // whose title, trigger or raw expansion contains it, ignoring case, in list order.
    QList<TextSnippet> filteredSnippets() const;
    // What a query looks for (its text without the blanks around it), and whether a
    // snippet's title, trigger or raw expansion holds it in any letter case. Reads the
    // texts where they are: nothing is copied or allocated per snippet.
    static QString searchNeedle(const QString& query) { return query.trimmed(); }
    static bool matches(const TextSnippet& snippet, const QString& needle);
    int enabledCount() const { return enabledCount_; }

    // Reads the file again (a backup import may have replaced it); a file still as it was
    // last read is not read again, and the list kept.
    void reload();
    // The same without making the caller wait: the file is looked at, and read if it
    // changed, beside the UI thread; its list replaces this one when it comes, unless the
    // list changed meanwhile (the store's own change is newer than what was read).
    void refresh();
    bool isRefreshing() const { return refreshing_; }
    // Appends the snippet as given.
    bool add(const TextSnippet& snippet);
    // Replaces the snippet with the same id, stamped now; an unknown id changes nothing.
    bool update(const TextSnippet& snippet);
    // Stores this copy with the flag flipped (its other fields as given).
    bool toggleEnabled(const TextSnippet& snippet);
    // (Each of the three gives false, and changes nothing, when the snippets file has no
    // room for the change: its save would fail. noRoomForChange says so.)
    // Removes every snippet with the id; the file is written even when none was there.
    void deleteSnippet(const QUuid& id);
    void resetToDefaults();

signals:
    void snippetsChanged();
    void searchQueryChanged();
    // A change was not made: the file had no room for it.
    void noRoomForChange();

private:
    qsizetype indexOf(const QUuid& id) const;
    // A list from the file (or the defaults): measured for the room its edits take.
    void setSnippets(QList<TextSnippet> snippets, std::optional<ListFileRoom<TextSnippet>> measured = std::nullopt);
    // Makes `edit`, a change of `removed` for `added`, and saves it, if the file has room for it.
    bool commit(const std::function<void(QList<TextSnippet>&)>& edit, const QList<TextSnippet>& removed,
                const QList<TextSnippet>& added);
    void changed();
    void persist();

    PortableStorage* storage_;
    // The file as it was when last read.
    std::optional<FileStamp> seen_;
    QList<TextSnippet> snippets_;
    // How many of them are enabled, kept as they change.
    int enabledCount_ = 0;
    // How large the file of the list is: an edit is tried against its limit by what it changes.
    ListFileRoom<TextSnippet> room_{PortableStorage::snippetsFilename};
    // Where an edit makes its copy of the list.
    SpareListBlock<TextSnippet> spare_;
    QString searchQuery_;
    // Counts the changes of the list, so that a read begun before one is not applied.
    quint64 changes_ = 0;
    bool refreshing_ = false;
    // Last: it goes first, waiting for a read under way.
    QThreadPool reader_;
};

} // namespace qm
