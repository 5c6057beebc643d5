#include "app/App/PaletteText.hpp"

#include <QTextBoundaryFinder>
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <algorithm>
#include <array>
#include <bitset>

namespace qm {

namespace {

constexpr char16_t capitalSigma = 0x03A3;        // lowers to ς at a word's end, else σ
constexpr char16_t capitalIWithDotAbove = 0x0130; // lowers to two units, i and a dot

// Each BMP unit: whether it is plain (a character of its own that lowers alone to one
// unit, composed), and what it lowers to. Worked out once, from ICU.
struct UnitTables {
    std::bitset<0x10000> plain;
    std::array<char16_t, 0x10000> lowered{};

    UnitTables()
    {
        UErrorCode error = U_ZERO_ERROR;
        const UNormalizer2* composed = unorm2_getNFCInstance(&error);
        for (char32_t u = 0; u < 0x10000; ++u) {
            const auto unit = static_cast<char16_t>(u);
            lowered[u] = unit;
            if (QChar::isSurrogate(u) || unit == u'\r' || unit == capitalSigma || unit == capitalIWithDotAbove)
                continue;
            const auto kind = static_cast<UGraphemeClusterBreak>(
                u_getIntPropertyValue(static_cast<UChar32>(u), UCHAR_GRAPHEME_CLUSTER_BREAK));
            if (kind != U_GCB_OTHER && kind != U_GCB_CONTROL && kind != U_GCB_LF)
                continue;
            if (U_SUCCESS(error) && unorm2_getCombiningClass(composed, static_cast<UChar32>(u)) != 0)
                continue;
            const UChar32 lower = u_tolower(static_cast<UChar32>(u));
            if (lower > 0xFFFF || u_getIntPropertyValue(static_cast<UChar32>(u), UCHAR_NFC_QUICK_CHECK) != UNORM_YES
                || u_getIntPropertyValue(lower, UCHAR_NFC_QUICK_CHECK) != UNORM_YES)
                continue;
            plain.set(u);
            lowered[u] = static_cast<char16_t>(lower);
        }
    }
};

const UnitTables& tables()
{
    static const UnitTables made;
    return made;
}

} // namespace

bool PaletteText::isPlain(QStringView text)
{
    const UnitTables& units = tables();
    return std::all_of(text.begin(), text.end(), [&units](QChar c) { return units.plain[c.unicode()]; });
}

bool PaletteText::isPlain(char16_t unit) { return tables().plain[unit]; }

const char16_t* PaletteText::loweringTable() { return tables().lowered.data(); }

void PaletteText::findCharacters(QStringView text, std::vector<int>& starts)
{
    starts.assign(1, 0);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), static_cast<int>(text.size()));
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > starts.back())
            starts.push_back(static_cast<int>(end));
    }
}

} // namespace qm
