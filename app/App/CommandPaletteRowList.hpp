#pragma once

#include "app/App/CommandPaletteItem.hpp"
#include "app/App/PaletteMatcher.hpp"

#include <QList>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qm {

// Palette rows, most of them made only when the palette shows them. The palette finds a
// row by its texts and builds the few rows on screen, so a list of tens of thousands of
// the user's snippets, links or workspaces costs a key a look at their texts, not a row
// each. The look happens beside the UI thread (`matching`); building a row and asking
// whether it has a subtitle stay on the UI thread. Copies share their rows.
class CommandPaletteRowList {
public:
    // Says a match may stop: a newer query superseded it.
    using Stopped = std::function<bool()>;

    // `count` rows made from a module's data. For a typed query, a row is listed when the
    // module's own filter keeps it and the palette's match finds the query in its texts
    // (its title, its subtitle when it has one, its keywords). Both run beside the UI
    // thread, so they read only what they hold (copies of the module's data, texts made
    // ready once), never the module.
    struct Source {
        qsizetype count = 0;
        // The module's own filter; every row when none.
        std::function<bool(qsizetype k, const PaletteMatcher& query)> keeps = {};
        std::function<bool(qsizetype k, const PaletteMatcher& query)> found = {};
        // Whether row k has a subtitle that is not empty, without building it; beside the
        // UI thread too (a match tells it of each row it keeps, for the list to lay them out).
        std::function<bool(qsizetype k)> hasSubtitle = {};
        std::function<CommandPaletteItem(qsizetype k)> row = {};
        // Makes ahead what `listed` reads (beside the UI thread too), so that the first
        // key does not wait for it; none when there is nothing to make.
        std::function<void()> prepare = {};
    };

    CommandPaletteRowList() = default;
    CommandPaletteRowList(QList<CommandPaletteItem> rows); // NOLINT(google-explicit-constructor): built rows are a list

    void append(CommandPaletteItem row);
    void append(Source source);
    void append(const CommandPaletteRowList& rows);

    qsizetype size() const { return ends_.empty() ? 0 : ends_.back(); }
    bool isEmpty() const { return size() == 0; }

    bool hasSubtitle(qsizetype i) const;
    CommandPaletteItem row(qsizetype i) const;
    // Every row, built.
    QList<CommandPaletteItem> all() const;

    // The rows listed for `query`, in their order, none of them built; every row for an
    // empty query. Safe beside the UI thread, while the UI thread holds copies of the
    // list; a long list is looked through on several threads of Qt's pool when it has
    // room. Nothing once `stopped` says so.
    std::optional<CommandPaletteRowList> matching(const PaletteMatcher& query, const Stopped& stopped = {}) const;
    // The rows the modules' own filters keep for `query`, before the palette's match: what
    // a module answers when asked for its rows (its built rows are filtered already).
    CommandPaletteRowList keptBy(const PaletteMatcher& query) const;
    // What makes ahead what the sources' matches read: one call a source that has any,
    // each safe beside the UI thread and beside the others.
    std::vector<std::function<void()>> preparations() const;

    // Whether the palette's match finds `query` in a built row's title, subtitle or keywords.
    static bool matches(const CommandPaletteItem& row, const PaletteMatcher& query);

private:
    // Rows of one origin: built rows or a source, all of them or some, in order.
    struct Segment {
        QList<CommandPaletteItem> built;
        std::shared_ptr<const Source> source;
        std::shared_ptr<const std::vector<qsizetype>> picks; // every row when null
        std::shared_ptr<const std::vector<bool>> subtitles;  // by row, once a match told them

        qsizetype size() const;
        qsizetype origin(qsizetype k) const { return picks ? (*picks)[static_cast<size_t>(k)] : k; }
        bool listed(qsizetype k, const PaletteMatcher& query) const;
        bool kept(qsizetype k, const PaletteMatcher& query) const;
    };

    void appendSegment(Segment segment);
    // The rows of each segment that `keep(segment, k, query)` keeps, with whether each has
    // a subtitle when `withSubtitles`; nothing once `stopped` says so.
    template <typename Keep>
    std::optional<CommandPaletteRowList> picked(const Keep& keep, const PaletteMatcher& query, bool withSubtitles,
                                                const Stopped& stopped) const;
    // The segment holding row i, and the row's index in it.
    std::pair<const Segment*, qsizetype> locate(qsizetype i) const;

    std::vector<Segment> segments_;
    std::vector<qsizetype> ends_; // where each segment ends in the list
};

} // namespace qm
