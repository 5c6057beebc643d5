/*
 * Parses all the digits as one number and shifts each channel out of it.
 */
#include "app/Modules/Clipboard/HexColor.hpp"

#include "core/Engines/HexText.hpp"

namespace qm {

std::optional<QColor> qColorFromHex(const QString& text)
{
    QString digits = text.trimmed();
    digits.remove(u'#');
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    const auto value = HexText::parseUnsigned(digits);
    if (!value)
        return std::nullopt;
    auto byte = [&](int shift) { return static_cast<int>((*value >> shift) & 0xFF); };
    if (digits.size() == 6)
        return QColor(byte(16), byte(8), byte(0));
    // Alpha is the lowest byte: "11223380" gives red 0x11, green 0x22, blue 0x33 and alpha 0x80.
    return QColor(byte(24), byte(16), byte(8), byte(0));
}

} // namespace qm
