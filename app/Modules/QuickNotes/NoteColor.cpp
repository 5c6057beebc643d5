/*
 * Reads a note's colour from six hex digits, with a fixed grey for callers that need a colour
 * whatever the text holds.
 */
#include "app/Modules/QuickNotes/NoteColor.hpp"

#include "core/Engines/HexText.hpp"
#include "core/Engines/UnicodeText.hpp"

namespace qm {

namespace {

constexpr qsizetype hexLength = 6;

} // namespace

std::optional<QColor> colorFromHex(const QString& text)
{
    QString digits = UnicodeText::trimmed(text).toString();
    digits.remove(u'#');
    // Counted without any "#": "#FFF" leaves three digits and gives no colour.
    if (digits.size() != hexLength)
        return std::nullopt;
    const auto value = HexText::parseUnsigned(digits);
    if (!value)
        return std::nullopt;
    // "#FF8000" gives 255, 128 and 0, the top byte being red.
    return QColor::fromRgb(static_cast<int>((*value >> 16) & 0xFF), static_cast<int>((*value >> 8) & 0xFF),
                           static_cast<int>(*value & 0xFF));
}

QColor noteColorOrGrey(const QString& text)
{
    // The platform's system grey.
    static const QColor systemGray = QColor::fromRgb(142, 142, 147);
    return colorFromHex(text).value_or(systemGray);
}

} // namespace qm
