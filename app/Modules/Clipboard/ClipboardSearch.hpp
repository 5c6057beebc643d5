#pragma once

#include "app/App/CommandPaletteSearch.hpp"
#include "core/Storage/ClipboardItem.hpp"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace qm {

class ClipboardDB;
class ClipboardModuleRuntime;
class ModuleContext;

// The palette's history search, run on the history recorder's thread after the edits
// asked for before it: a short rare query scans the whole history, which would stall
// typing. One search runs at a time; a request made meanwhile waits, and a newer one
// replaces it. Results come back on the UI thread as palette rows that paste the item.
class ClipboardSearch final : public CommandPaletteSearch {
    Q_OBJECT

public:
    static constexpr int limit = 5;

    // Both outlive the search (the recorder's answers end with it).
    ClipboardSearch(ClipboardModuleRuntime& runtime, ModuleContext& context, QObject* parent = nullptr);

    // A typed query while there is a history database.
    bool searches(const QString& trimmedQuery) const override;
    void request(const QString& trimmedQuery) override;
    // The rows of `query` once its search is done; nothing while it runs. A failed
    // search lists no rows.
    std::optional<QList<CommandPaletteItem>> results(const QString& trimmedQuery) const override;
    // The last answer's items that this query matches as well.
    QList<CommandPaletteItem> interimResults(const QString& trimmedQuery) const override;
    void release() override;
    // The matching items themselves.
    std::optional<QList<ClipboardItem>> matches(const QString& query) const;
    bool isSearching() const { return running_; }

private:
    void start(ClipboardDB* database, const QString& query);
    QList<CommandPaletteItem> rows(const QList<ClipboardItem>& items) const;
    void deliver(const QString& query, const QList<ClipboardItem>& items);

    ClipboardModuleRuntime& runtime_;
    ModuleContext& context_;
    bool running_ = false;
    std::optional<std::pair<ClipboardDB*, QString>> waiting_;
    QString latest_;
    std::optional<QString> resultQuery_;
    QList<ClipboardItem> results_;
};

} // namespace qm
