/*
 * Answers the palette's queries from the history with one search under way at a time. A request
 * goes through start to the recorder; deliver stores the answer with its query, then starts a
 * different waiting query or, if the answer is still the one wanted, signals it. latest_ is the
 * query asked for last, resultQuery_ the one results_ belongs to. Exact lookups succeed only for
 * resultQuery_, while interimResults filters the old items until new ones arrive.
 */
#include "app/Modules/Clipboard/ClipboardSearch.hpp"

#include "app/App/ModuleContext.hpp"
#include "app/Modules/Clipboard/ClipboardModuleRuntime.hpp"
#include "app/Modules/Clipboard/ClipboardSearchMatcher.hpp"
#include "core/Storage/ClipboardDB.hpp"

namespace qm {

ClipboardSearch::ClipboardSearch(ClipboardModuleRuntime& runtime, ModuleContext& context, QObject* parent)
    : CommandPaletteSearch(parent), runtime_(runtime), context_(context)
{ }

bool ClipboardSearch::searches(const QString& trimmedQuery) const
{
    return !trimmedQuery.isEmpty() && context_.clipboardDB() != nullptr;
}

void ClipboardSearch::request(const QString& query)
{
    ClipboardDB* database = context_.clipboardDB();
    if (!database)
        return;
    latest_ = query;
    if (resultQuery_ == query)
        return;
    if (running_) {
        waiting_ = std::make_pair(database, query);
        return;
    }
    start(database, query);
}

std::optional<QList<ClipboardItem>> ClipboardSearch::matches(const QString& query) const
{
    if (resultQuery_ != query)
        return std::nullopt;
    return results_;
}

std::optional<QList<CommandPaletteItem>> ClipboardSearch::results(const QString& trimmedQuery) const
{
    const auto found = matches(trimmedQuery);
    if (!found)
        return std::nullopt;
    return rows(*found);
}

QList<CommandPaletteItem> ClipboardSearch::interimResults(const QString& trimmedQuery) const
{
    if (!resultQuery_)
        return {};
    // Decided as the database decides, over the few items of the last answer.
    const ClipboardSearchMatcher matcher(trimmedQuery);
    // Can list fewer than the real search will: if two of five old items match, two are shown,
    // though the history may hold more.
    QList<ClipboardItem> kept;
    for (const ClipboardItem& item : results_)
        if (matcher.matches(item))
            kept.append(item);
    return rows(kept);
}

QList<CommandPaletteItem> ClipboardSearch::rows(const QList<ClipboardItem>& items) const
{
    QList<CommandPaletteItem> rows;
    for (qsizetype i = 0; i < std::min<qsizetype>(items.size(), limit); ++i)
        rows.append(ClipboardModuleRuntime::paletteRow(items.at(i), context_.localization(), &runtime_));
    return rows;
}

void ClipboardSearch::start(ClipboardDB* database, const QString& query)
{
    running_ = true;
    // Written in order with the history's edits: a search after a clear lists nothing
    // the clear took.
    runtime_.recorder().submitSearch(*database, query, limit,
                                     [this, query](std::optional<QList<ClipboardItem>> found, std::uint64_t) {
                                         // A failure is stored as an empty answer, so asking for
                                         // the same query again does not repeat the search.
                                         deliver(query, found.value_or(QList<ClipboardItem>{}));
                                     });
}

void ClipboardSearch::release()
{
    waiting_.reset();
    latest_.clear();
    resultQuery_.reset();
    results_ = {};
}

void ClipboardSearch::deliver(const QString& query, const QList<ClipboardItem>& items)
{
    // Cleared before the check for a release; otherwise each later request would only wait.
    running_ = false;
    if (latest_.isEmpty())
        return; // released meanwhile
    resultQuery_ = query;
    results_ = items;
    if (waiting_) {
        const auto [database, next] = *waiting_;
        waiting_.reset();
        // The same query can be waiting when it was asked for twice during its own search; this
        // answer then serves both.
        if (next != query) {
            start(database, next);
            return; // the waiting query is the one on screen now
        }
    }
    if (query == latest_)
        emit resultsReady();
}

} // namespace qm
