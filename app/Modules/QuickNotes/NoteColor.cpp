#include "app/Modules/QuickNotes/NoteColor.hpp"

#include "core/Engines/UnicodeText.hpp"

namespace qm {

namespace {

constexpr qsizetype hexLength = 6;

std::optional<int> hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return std::nullopt;
}

// The standard unsigned reader: digits after at most one sign; "-" only for zero.
std::optional<quint64> readUnsigned(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : text) {
        const auto digit = hexDigit(c);
        if (!digit)
            return std::nullopt;
        value = value * 16 + static_cast<quint64>(*digit);
    }
    if (negative && value != 0)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QColor> colorFromHex(const QString& text)
{
    QString digits = UnicodeText::trimmed(text).toString();
    digits.remove(u'#');
    if (digits.size() != hexLength)
        return std::nullopt;
    const auto value = readUnsigned(digits);
    if (!value)
        return std::nullopt;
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
