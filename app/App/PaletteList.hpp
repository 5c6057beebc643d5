#pragma once

#include "app/App/PaletteTextTable.hpp"

#include <QList>
#include <functional>
#include <variant>
#include <vector>

namespace qm {

// One of a module's lists as the palette lists it: a copy of the list (sharing its data),
// the items it makes rows of, and the texts each row is found by, made ready beside the UI
// thread the first time a match asks (PaletteTextTable), with what the module words once
// for the whole list (`Words`: the translated parts of a row's texts). Made on the UI thread
// at a cost of an index a row; neither copied nor moved, since its texts read it where it
// stands.
template <class Item, class Words = std::monostate>
class PaletteList {
public:
    using Listed = std::function<bool(const Item& item)>;
    // Text `field` of an item as it stands (PaletteText::asItStands), a view into the item;
    // called beside the UI thread, so it reads only the item and what it holds.
    using Text = std::function<PaletteText(const Item& item, int field)>;

    // A row for each item of `items` that `listed` keeps (every item without it), found by
    // `fields` texts each.
    PaletteList(QList<Item> items, const Listed& listed, int fields, Text text, Words words = {})
        : items_(std::move(items))
        , rows_(rowsOf(items_, listed))
        , words_(std::move(words))
        , texts_(static_cast<qsizetype>(rows_.size()), fields,
                 [this, text = std::move(text)](qsizetype row, int field) { return text(item(row), field); })
    { }
    PaletteList(const PaletteList&) = delete;
    PaletteList& operator=(const PaletteList&) = delete;

    qsizetype count() const { return static_cast<qsizetype>(rows_.size()); }
    const Item& item(qsizetype row) const { return items_.at(rows_[static_cast<size_t>(row)]); }
    // Text `field` of row `row`; the first call makes them all ready.
    PaletteText text(qsizetype row, int field) const { return texts_.at(row, field); }
    void prepare() const { texts_.make(); }
    const Words& words() const { return words_; }

private:
    static std::vector<qsizetype> rowsOf(const QList<Item>& items, const Listed& listed)
    {
        std::vector<qsizetype> rows;
        rows.reserve(static_cast<size_t>(items.size()));
        for (qsizetype i = 0; i < items.size(); ++i)
            if (!listed || listed(items.at(i)))
                rows.push_back(i);
        return rows;
    }

    QList<Item> items_;
    std::vector<qsizetype> rows_;
    Words words_;
    PaletteTextTable texts_;
};

} // namespace qm
