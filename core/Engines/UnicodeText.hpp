#pragma once

#include <QString>
#include <QStringView>
#include <QVarLengthArray>

namespace qm {

// Unicode character classes and user-perceived characters for the engines. Classes
// follow the Unicode properties (ICU), which differ from QChar's in places: every
// Numeric_Type counts as numeric (½, ², 一), White_Space includes U+0085 but not
// U+001C..U+001F.
class UnicodeText {
public:
    static bool isWhiteSpace(char32_t c);
    // White_Space that ends a line: LF, VT, FF, CR, NEL, LINE and PARAGRAPH SEPARATOR.
    static bool isLineBreak(char32_t c);
    static bool isNumeric(char32_t c);
    static bool isAlphabetic(char32_t c);

    // The code point starting at `index` (a lone surrogate is returned as itself).
    static char32_t codePointAt(QStringView text, qsizetype index);

    // White space and line breaks removed at both ends.
    static QStringView trimmed(QStringView text);
    // White space removed at both ends, line breaks kept.
    static QStringView trimmedSpaces(QStringView text);

    // Offsets where each extended grapheme cluster starts, followed by text.size().
    using Boundaries = QVarLengthArray<qsizetype, 128>;
    static void graphemeBoundaries(QStringView text, Boundaries& out);
    static qsizetype graphemeCount(QStringView text);
    // Same as graphemeCount(text) > limit, without counting when the answer is plain.
    static bool exceedsGraphemes(QStringView text, qsizetype limit);
};

} // namespace qm
