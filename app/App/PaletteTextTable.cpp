/*
 * Fills the table's sparse store once: the slots stay unallocated until the first text that is not
 * plain turns up.
 */
#include "app/App/PaletteTextTable.hpp"

namespace qm {

PaletteTextTable::PaletteTextTable(qsizetype items, int fields, Text text)
    : items_(items), fields_(fields), text_(std::move(text))
{ }

void PaletteTextTable::make() const
{
    std::call_once(made_, [this] {
        // Texts are numbered item by item, as at() does: with 3 fields, index 7 is item 2, field
        // 1.
        const qsizetype count = items_ * fields_;
        for (qsizetype index = 0; index < count; ++index) {
            const PaletteText text = text_(index / fields_, static_cast<int>(index % fields_));
            if (PaletteText::isPlain(text.text))
                continue;
            if (slots_.empty())
                slots_.assign(static_cast<size_t>(count), -1);
            slots_[static_cast<size_t>(index)] = static_cast<int>(lowered_.size());
            lowered_.push_back(PreparedPaletteText::lowered(text.text, text.lineFeedsAsBlanks));
        }
    });
}

} // namespace qm
