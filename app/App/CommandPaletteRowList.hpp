#pragma once

#include "app/App/CommandPaletteItem.hpp"

#include <QList>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

namespace qm {

// Palette rows, most of them made only when the palette shows them. The palette finds a
// row by its texts and builds the few rows on screen, so a list of tens of thousands of
// the user's snippets, links or workspaces costs a key a look at their texts, not a row
// each. Copies share their rows.
class CommandPaletteRowList {
public:
    // The palette's match of one text.
    using TextTest = std::function<bool(QStringView text)>;

    // `count` rows made from a module's data. `anyText` hands `found` the texts row k is
    // found by (its title, its subtitle when it has one, its keywords; cheapest first)
    // and is true at the first it accepts; `hasSubtitle` tells without building the row
    // whether it has one that is not empty; `row` builds it.
    struct Source {
        qsizetype count = 0;
        std::function<bool(qsizetype k, const TextTest& found)> anyText;
        std::function<bool(qsizetype k)> hasSubtitle;
        std::function<CommandPaletteItem(qsizetype k)> row;
    };

    CommandPaletteRowList() = default;
    CommandPaletteRowList(QList<CommandPaletteItem> rows); // NOLINT(google-explicit-constructor): built rows are a list

    void append(CommandPaletteItem row);
    void append(Source source);
    void append(const CommandPaletteRowList& rows);

    qsizetype size() const { return ends_.empty() ? 0 : ends_.back(); }
    bool isEmpty() const { return size() == 0; }

    bool anyText(qsizetype i, const TextTest& found) const;
    bool hasSubtitle(qsizetype i) const;
    CommandPaletteItem row(qsizetype i) const;
    // Every row, built.
    QList<CommandPaletteItem> all() const;

    // The rows with a text `found` accepts, in their order; none of them is built.
    CommandPaletteRowList matching(const TextTest& found) const;

    // Whether row i of a built row is found by `found`: its title, subtitle and keywords.
    static bool anyText(const CommandPaletteItem& row, const TextTest& found);

private:
    // Rows of one origin: built rows or a source, all of them or some, in order.
    struct Segment {
        QList<CommandPaletteItem> built;
        std::shared_ptr<const Source> source;
        std::shared_ptr<const std::vector<qsizetype>> picks; // every row when null

        qsizetype size() const;
        qsizetype origin(qsizetype k) const { return picks ? (*picks)[static_cast<size_t>(k)] : k; }
        bool anyText(qsizetype k, const TextTest& found) const;
    };

    void appendSegment(Segment segment);
    // The segment holding row i, and the row's index in it.
    std::pair<const Segment*, qsizetype> locate(qsizetype i) const;

    std::vector<Segment> segments_;
    std::vector<qsizetype> ends_; // where each segment ends in the list
};

} // namespace qm
