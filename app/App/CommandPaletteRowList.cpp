#include "app/App/CommandPaletteRowList.hpp"

#include <algorithm>

namespace qm {

CommandPaletteRowList::CommandPaletteRowList(QList<CommandPaletteItem> rows)
{
    if (!rows.isEmpty())
        appendSegment(Segment{.built = std::move(rows), .source = nullptr, .picks = nullptr});
}

void CommandPaletteRowList::append(CommandPaletteItem row)
{
    if (!segments_.empty() && !segments_.back().source && !segments_.back().picks) {
        segments_.back().built.append(std::move(row));
        ++ends_.back();
        return;
    }
    appendSegment(Segment{.built = {std::move(row)}, .source = nullptr, .picks = nullptr});
}

void CommandPaletteRowList::append(Source source)
{
    if (source.count > 0)
        appendSegment(
            Segment{.built = {}, .source = std::make_shared<const Source>(std::move(source)), .picks = nullptr});
}

void CommandPaletteRowList::append(const CommandPaletteRowList& rows)
{
    for (const Segment& segment : rows.segments_)
        appendSegment(segment);
}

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

bool CommandPaletteRowList::Segment::anyText(qsizetype k, const TextTest& found) const
{
    const qsizetype at = origin(k);
    return source ? source->anyText(at, found) : CommandPaletteRowList::anyText(built.at(at), found);
}

std::pair<const CommandPaletteRowList::Segment*, qsizetype> CommandPaletteRowList::locate(qsizetype i) const
{
    Q_ASSERT(i >= 0 && i < size());
    const auto end = std::upper_bound(ends_.begin(), ends_.end(), i);
    const auto index = static_cast<size_t>(end - ends_.begin());
    const qsizetype start = index == 0 ? 0 : ends_[index - 1];
    return {&segments_[index], i - start};
}

bool CommandPaletteRowList::anyText(qsizetype i, const TextTest& found) const
{
    const auto [segment, k] = locate(i);
    return segment->anyText(k, found);
}

bool CommandPaletteRowList::hasSubtitle(qsizetype i) const
{
    const auto [segment, k] = locate(i);
    const qsizetype at = segment->origin(k);
    if (segment->source)
        return segment->source->hasSubtitle(at);
    const std::optional<QString>& subtitle = segment->built.at(at).subtitle;
    return subtitle.has_value() && !subtitle->isEmpty();
}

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

CommandPaletteRowList CommandPaletteRowList::matching(const TextTest& found) const
{
    CommandPaletteRowList kept;
    for (const Segment& segment : segments_) {
        auto picks = std::make_shared<std::vector<qsizetype>>();
        const qsizetype rows = segment.size();
        for (qsizetype k = 0; k < rows; ++k)
            if (segment.anyText(k, found))
                picks->push_back(segment.origin(k));
        if (static_cast<qsizetype>(picks->size()) == rows)
            kept.appendSegment(segment);
        else
            kept.appendSegment(Segment{.built = segment.built, .source = segment.source, .picks = std::move(picks)});
    }
    return kept;
}

bool CommandPaletteRowList::anyText(const CommandPaletteItem& row, const TextTest& found)
{
    if (found(row.title) || (row.subtitle && !row.subtitle->isEmpty() && found(*row.subtitle)))
        return true;
    return std::any_of(row.keywords.cbegin(), row.keywords.cend(),
                       [&found](const QString& keyword) { return found(keyword); });
}

} // namespace qm
