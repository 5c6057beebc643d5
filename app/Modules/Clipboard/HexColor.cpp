#include "app/Modules/Clipboard/HexColor.hpp"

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

// Digits only, with the one sign a hexadecimal scan allows in front ("+", or "-" before
// a value of zero).
std::optional<std::uint64_t> readHex(QStringView digits)
{
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    if (digits.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (QChar c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QColor> colorFromHex(const QString& text)
{
    QString digits = text.trimmed();
    digits.remove(u'#');
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    const auto value = readHex(digits);
    if (!value)
        return std::nullopt;
    auto byte = [&](int shift) { return static_cast<int>((*value >> shift) & 0xFF); };
    if (digits.size() == 6)
        return QColor(byte(16), byte(8), byte(0));
    return QColor(byte(24), byte(16), byte(8), byte(0));
}

} // namespace qm
