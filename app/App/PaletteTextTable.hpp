#pragma once

#include "app/App/PaletteText.hpp"
#include "app/App/PreparedPaletteText.hpp"

#include <functional>
#include <mutex>
#include <vector>

namespace qm {

// What the items of one of the user's lists are found by in the palette: a few texts an
// item, read where they stand. Made ready the first time a match asks, beside the UI
// thread: each text is looked at once, and only one that is not plain is lowered then and
// kept (PreparedPaletteText); it lives only as long as palette rows hold it, so a closed
// palette keeps none of it.
class PaletteTextTable {
public:
    // Text `field` of `item`, as it stands (PaletteText::asItStands): a view into what the
    // caller holds for the table's life. Called beside the UI thread.
    using Text = std::function<PaletteText(qsizetype item, int field)>;

    PaletteTextTable(qsizetype items, int fields, Text text);
    PaletteTextTable(const PaletteTextTable&) = delete;
    PaletteTextTable& operator=(const PaletteTextTable&) = delete;

    // Lowers the texts that are not plain, the first time any thread asks; the later calls
    // return at once.
    void make() const;
    PaletteText at(qsizetype item, int field) const
    {
        make();
        const qsizetype index = item * fields_ + field;
        if (slots_.empty() || slots_[static_cast<size_t>(index)] < 0)
            return text_(item, field);
        return lowered_[static_cast<size_t>(slots_[static_cast<size_t>(index)])].view();
    }

private:
    qsizetype items_;
    int fields_;
    Text text_;
    mutable std::once_flag made_;
    // Where each text that is not plain was lowered to, -1 for a plain one; empty while all are.
    mutable std::vector<int> slots_;
    mutable std::vector<PreparedPaletteText> lowered_;
};

} // namespace qm
