/*
 * Runs clipboard searches on a worker thread and keeps the last finished answer with its query, so
 * results() only returns a list for that exact text. request() starts or parks a query, and the
 * worker posts deliver() back to this object's thread, where all the bookkeeping fields are
 * changed without a lock.
 */
#include "app/UI/CommandPalette/ClipboardSearch.hpp"

#include "core/Storage/ClipboardDB.hpp"

#include <QPointer>

namespace qm {

ClipboardSearch::ClipboardSearch(QObject* parent) : QObject(parent) { }

ClipboardSearch::~ClipboardSearch()
{
    if (worker_.joinable())
        worker_.join();
}

void ClipboardSearch::request(ClipboardDB* database, const QString& query)
{
    latest_ = query;
    if (resultQuery_ == query)
        return;
    if (running_) {
        waiting_ = std::make_pair(database, query);
        return;
    }
    start(database, query);
}

std::optional<QList<ClipboardItem>> ClipboardSearch::results(const QString& query) const
{
    if (resultQuery_ != query)
        return std::nullopt;
    return results_;
}

void ClipboardSearch::start(ClipboardDB* database, const QString& query)
{
    if (worker_.joinable())
        worker_.join(); // finished already: its result has been delivered
    running_ = true;
    worker_ = std::jthread([this, database, query] {
        QList<ClipboardItem> items;
        auto found = database->search(query, limit);
        // A failed search leaves the list empty and is delivered like one without matches.
        if (found.ok())
            items = std::move(found.value());
        QMetaObject::invokeMethod(
            this, [this, query, items] { deliver(query, items); }, Qt::QueuedConnection);
    });
}

void ClipboardSearch::deliver(const QString& query, const QList<ClipboardItem>& items)
{
    running_ = false;
    resultQuery_ = query;
    results_ = items;
    if (waiting_) {
        const auto [database, next] = *waiting_;
        waiting_.reset();
        // Typing "a", "ab", "abc" during the first search runs only "a" and "abc", with no signal
        // for "a".
        if (next != query) {
            start(database, next);
            return; // the waiting query is the one on screen now
        }
    }
    if (query == latest_)
        emit resultsReady();
}

} // namespace qm
