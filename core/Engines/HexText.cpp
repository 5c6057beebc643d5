/*
 * Turns hex digits into a 64-bit value one digit at a time, and gives nothing as soon as a
 * character is no digit or the value would not fit.
 */
#include "core/Engines/HexText.hpp"

namespace qm {

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

std::optional<std::uint64_t> HexText::parseUnsigned(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    constexpr std::uint64_t lastShiftable = UINT64_MAX >> 4;
    std::uint64_t value = 0;
    for (const QChar c : text) {
        const int digit = hexDigit(c);
        // Tested before multiplying: a value up to lastShiftable, times 16 plus 15, still fits.
        // Leading zeros never trip it, so the length is not limited.
        if (digit < 0 || value > lastShiftable)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

} // namespace qm
