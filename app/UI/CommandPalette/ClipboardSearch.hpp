#pragma once

#include "core/Storage/ClipboardItem.hpp"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>
#include <thread>

namespace qm {

class ClipboardDB;

// The palette's history search, run beside the UI thread: a short rare query scans the
// whole history, which would stall typing. One search runs at a time; a request made
// meanwhile waits, and a newer one replaces it. Results come back on the UI thread.
class ClipboardSearch final : public QObject {
    Q_OBJECT

public:
    static constexpr int limit = 5;

    explicit ClipboardSearch(QObject* parent = nullptr);
    // Waits for a running search: the database must not be read after its owner is gone.
    ~ClipboardSearch() override;

    // `database` must outlive this object.
    void request(ClipboardDB* database, const QString& query);
    // The matches of `query` once its search is done; nothing while it runs or when the
    // search failed (no history rows then).
    std::optional<QList<ClipboardItem>> results(const QString& query) const;
    bool isSearching() const { return running_; }

signals:
    // New results are in (for the query last requested).
    void resultsReady();

private:
    void start(ClipboardDB* database, const QString& query);
    void deliver(const QString& query, const QList<ClipboardItem>& items);

    std::jthread worker_;
    bool running_ = false;
    std::optional<std::pair<ClipboardDB*, QString>> waiting_;
    QString latest_;
    std::optional<QString> resultQuery_;
    QList<ClipboardItem> results_;
};

} // namespace qm
