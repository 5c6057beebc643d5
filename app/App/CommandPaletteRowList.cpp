/*
 * Keeps a palette listing as a run of segments, each holding built rows or a shared source that
 * makes rows on demand, optionally narrowed to picked indexes. `ends_` runs parallel to
 * `segments_`, and `locate` uses it to turn a list index into a segment and a place in it.
 * `matching` and `keptBy` hand a test to `picked`, which runs it over chunks of rows and joins the
 * survivors, in order, into a new list that shares the sources and leaves this one as it was.
 */
#include "app/App/CommandPaletteRowList.hpp"

#include "app/App/ParallelChunks.hpp"

#include <algorithm>
#include <atomic>

namespace qm {

CommandPaletteRowList::CommandPaletteRowList(QList<CommandPaletteItem> rows)
{
    if (!rows.isEmpty())
        appendSegment(Segment{.built = std::move(rows), .source = nullptr, .picks = nullptr, .subtitles = nullptr});
}

void CommandPaletteRowList::append(CommandPaletteItem row)
{
    // Joins the last segment only when it is plain built rows. Behind picks a new row could not be
    // reached, because the segment's size then counts the picks.
    if (!segments_.empty() && !segments_.back().source && !segments_.back().picks) {
        segments_.back().built.append(std::move(row));
        // The segment grew in place, so its end moves with it.
        ++ends_.back();
        return;
    }
    appendSegment(Segment{.built = {std::move(row)}, .source = nullptr, .picks = nullptr, .subtitles = nullptr});
}

void CommandPaletteRowList::append(Source source)
{
    // A count of zero or less adds nothing; `appendSegment` itself turns away only zero.
    if (source.count > 0)
        appendSegment(
            Segment{.built = {},
                    .source = std::make_shared<const Source>(std::move(source)),
                    .picks = nullptr,
                    .subtitles = nullptr});
}

void CommandPaletteRowList::append(const CommandPaletteRowList& rows)
{
    // Goes through `appendSegment` so that the ends are worked out again for this list; the copied
    // segments still point to the same sources and picks.
    for (const Segment& segment : rows.segments_)
        appendSegment(segment);
}

// Keeps `ends_` strictly increasing and as long as `segments_`: an empty segment is dropped, since
// it would repeat the end before it.
void CommandPaletteRowList::appendSegment(Segment segment)
{
    const qsizetype rows = segment.size();
    if (rows == 0)
        return;
    ends_.push_back(size() + rows);
    segments_.push_back(std::move(segment));
}

qsizetype CommandPaletteRowList::Segment::size() const
{
    if (picks)
        return static_cast<qsizetype>(picks->size());
    return source ? source->count : built.size();
}

bool CommandPaletteRowList::Segment::listed(qsizetype k, const PaletteMatcher& query) const
{
    // `k` counts within the segment; built rows and sources are asked by their original index.
    const qsizetype at = origin(k);
    if (!source)
        return CommandPaletteRowList::matches(built.at(at), query);
    // The module's filter goes first, so the texts of a row it turns away are not searched.
    return (!source->keeps || source->keeps(at, query)) && source->found(at, query);
}

// Built rows and sources without a filter pass whole.
bool CommandPaletteRowList::Segment::kept(qsizetype k, const PaletteMatcher& query) const
{
    return !source || !source->keeps || source->keeps(origin(k), query);
}

std::pair<const CommandPaletteRowList::Segment*, qsizetype> CommandPaletteRowList::locate(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < size());
    // Finds the first end greater than i. With ends 3 and 5, i = 3 gives the second segment, which
    // starts at 3, so the row's index in it is 0.
    const auto end = std::upper_bound(ends_.begin(), ends_.end(), i);
    const auto index = static_cast<size_t>(end - ends_.begin());
    const qsizetype start = index == 0 ? 0 : ends_[index - 1];
    return {&segments_[index], i - start};
}

bool CommandPaletteRowList::hasSubtitle(qsizetype i) const
{
    const auto [segment, k] = locate(i);
    // These answers are stored by place among the picks, so they are read with `k` and not with
    // the original index.
    if (segment->subtitles)
        return (*segment->subtitles)[static_cast<size_t>(k)];
    const qsizetype at = segment->origin(k);
    if (segment->source)
        return segment->source->hasSubtitle(at);
    const std::optional<QString>& subtitle = segment->built.at(at).subtitle;
    return subtitle.has_value() && !subtitle->isEmpty();
}

// A source makes the row anew on each call; a built row is copied.
CommandPaletteItem CommandPaletteRowList::row(qsizetype i) const
{
    const auto [segment, k] = locate(i);
    const qsizetype at = segment->origin(k);
    return segment->source ? segment->source->row(at) : segment->built.at(at);
}

QList<CommandPaletteItem> CommandPaletteRowList::all() const
{
    QList<CommandPaletteItem> rows;
    rows.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        rows.append(row(i));
    return rows;
}

std::optional<CommandPaletteRowList> CommandPaletteRowList::matching(const PaletteMatcher& query,
                                                                    const Stopped& stopped) const
{
    if (query.queryIsEmpty())
        return *this;
    const auto listed = [](const Segment& segment, qsizetype k, const PaletteMatcher& matcher) {
        return segment.listed(k, matcher);
    };
    return picked(listed, query, true, stopped);
}

CommandPaletteRowList CommandPaletteRowList::keptBy(const PaletteMatcher& query) const
{
    if (query.queryIsEmpty())
        return *this;
    const auto kept = [](const Segment& segment, qsizetype k, const PaletteMatcher& matcher) {
        return segment.kept(k, matcher);
    };
    // An empty `stopped` never abandons the look, so there is a list to take out.
    return *picked(kept, query, false, {});
}

template <typename Keep>
std::optional<CommandPaletteRowList> CommandPaletteRowList::picked(const Keep& keep, const PaletteMatcher& query,
                                                                   bool withSubtitles, const Stopped& stopped) const
{
    // Rows looked through in one go, and between two looks at `stopped`.
    constexpr qsizetype chunkRows = 4096;
    // A full chunk looks at `stopped` 8 times (4096 / 512), the first time before its first row.
    constexpr qsizetype stride = 512;
    struct Chunk {
        size_t segment;
        qsizetype from, to;
        std::vector<qsizetype> picks;
        std::vector<bool> subtitles;
    };
    std::vector<Chunk> chunks;
    // A chunk stays within one segment: 5000 rows give 0 to 4096 and 4096 to 5000. Chunks lie in
    // list order, which the joining below needs.
    for (size_t s = 0; s < segments_.size(); ++s)
        for (qsizetype from = 0; from < segments_[s].size(); from += chunkRows)
            chunks.push_back(Chunk{s, from, std::min(from + chunkRows, segments_[s].size()), {}, {}});
    // Shared by the chunks: once one sees `stopped`, the others give up at their next look.
    std::atomic<bool> abandoned = false;
    ParallelChunks::run(static_cast<qsizetype>(chunks.size()), [&](qsizetype c, const PaletteMatcher& matcher) {
        // Each call writes only to its own chunk, so the results need no lock.
        Chunk& chunk = chunks[static_cast<size_t>(c)];
        const Segment& segment = segments_[chunk.segment];
        for (qsizetype k = chunk.from; k < chunk.to; ++k) {
            if ((k - chunk.from) % stride == 0 && (abandoned || (stopped && stopped()))) {
                abandoned = true;
                return;
            }
            if (!keep(segment, k, matcher))
                continue;
            // Stores the original index, so narrowing a narrowed list does not stack picks. With
            // picks 2, 5 and 9, keeping k = 1 stores 5.
            chunk.picks.push_back(segment.origin(k));
            if (withSubtitles && segment.source)
                chunk.subtitles.push_back(segment.source->hasSubtitle(segment.origin(k)));
        }
    }, query);
    // Some chunks may be half done by now, so nothing of them is given out.
    if (abandoned)
        return std::nullopt;

    CommandPaletteRowList kept;
    // `c` is not reset between segments; it walks the chunks once, alongside the segments they
    // came from.
    for (size_t s = 0, c = 0; s < segments_.size(); ++s) {
        const Segment& segment = segments_[s];
        auto picks = std::make_shared<std::vector<qsizetype>>();
        auto subtitles = std::make_shared<std::vector<bool>>();
        for (; c < chunks.size() && chunks[c].segment == s; ++c) {
            picks->insert(picks->end(), chunks[c].picks.begin(), chunks[c].picks.end());
            subtitles->insert(subtitles->end(), chunks[c].subtitles.begin(), chunks[c].subtitles.end());
        }
        Segment made{.built = segment.built, .source = segment.source, .picks = std::move(picks), .subtitles = nullptr};
        // Left null for built rows or when none were asked for, so that `hasSubtitle` asks the row
        // or the source instead of reading an empty list.
        if (!subtitles->empty())
            made.subtitles = std::move(subtitles);
        // A segment with no survivors has empty picks and is dropped here.
        kept.appendSegment(std::move(made));
    }
    return kept;
}

// Picks play no part: a narrowed segment still gives its source's whole preparation.
std::vector<std::function<void()>> CommandPaletteRowList::preparations() const
{
    std::vector<std::function<void()>> made;
    for (const Segment& segment : segments_)
        if (segment.source && segment.source->prepare)
            made.push_back(segment.source->prepare);
    return made;
}

bool CommandPaletteRowList::matches(const CommandPaletteItem& row, const PaletteMatcher& query)
{
    // Each text is tested by itself, so a query is not found half in the title and half in a
    // keyword.
    if (query.matches(row.title) || (row.subtitle && !row.subtitle->isEmpty() && query.matches(*row.subtitle)))
        return true;
    return std::any_of(row.keywords.cbegin(), row.keywords.cend(),
                       [&query](const QString& keyword) { return query.matches(keyword); });
}

} // namespace qm
