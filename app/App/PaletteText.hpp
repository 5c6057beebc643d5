#pragma once

#include <QString>
#include <QStringView>
#include <vector>

namespace qm {

// A text as the palette's match reads it: a view, made at each look and cheap to copy.
// The palette lowers texts fully (Unicode lower-casing in the root locale, then composed)
// and compares user-perceived characters. Most texts are plain: each code unit is a
// character of its own and lowers to one unit whatever is around it, so the match lowers
// them unit by unit on the way, from a table, and nothing is made ahead or copied. A text
// that is not (a combining mark, a character beyond the BMP, a capital sigma, "İ") is
// lowered whole once, ahead (PreparedPaletteText), and read from that.
struct PaletteText {
    QStringView text;
    // Already lowered; else plain, and lowered on the way.
    bool lowered = false;
    // Where each character of a lowered text starts, then its end; none when each unit is one.
    const std::vector<int>* starts = nullptr;
    // Line feeds read as blanks (a note's content, whose row shows it on one line).
    bool lineFeedsAsBlanks = false;

    // A text as it stands, read as plain: the caller knows it is (isPlain) or lowers it first.
    static PaletteText asItStands(QStringView text, bool lineFeedsAsBlanks = false)
    {
        return PaletteText{.text = text, .lineFeedsAsBlanks = lineFeedsAsBlanks};
    }
    // Whether each unit of `text` lowers on its own, to one unit, as the whole text would.
    static bool isPlain(QStringView text);
    static bool isPlain(char16_t unit);
    // Where each character of `text` starts, then its end, into `starts`.
    static void findCharacters(QStringView text, std::vector<int>& starts);
    // A plain unit, lowered.
    static char16_t lowerUnit(char16_t unit) { return loweringTable()[unit]; }
    // What each unit of the BMP lowers to, as a plain unit: ask once, then index it.
    static const char16_t* loweringTable();

    bool isSimple() const { return starts == nullptr; }
};

} // namespace qm
