/*
 * Converts between doubles and ASCII decimal text with std::from_chars and std::to_chars, so the
 * locale has no say. fixed() and scientific() take the shortest digits that read back as the
 * value, held in a Digits, let roundHalfEven() cut them to length and then assemble the text by
 * hand. shortest(), shortestWithFraction() and printfFixed() leave the digits to std::to_chars.
 * The other writers hand infinities and NaN to shortest(), which spells them out.
 */
#include "core/Engines/DecimalText.hpp"

#include <QVarLengthArray>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace qm {

namespace {

// A finite non-zero magnitude as digits d1 d2 ... dn (d1 != 0) times 10^(exponent-n+1),
// i.e. d1.d2...dn × 10^exponent.
struct Digits {
    std::array<char, 40> digit{};
    int count = 0;
    int exponent = 0;
};

// Takes the scientific output of std::to_chars apart: 1.5e-07 gives the digits 1 and 5 with
// exponent -7. The magnitude must be finite, since inf and nan hold no digits.
Digits shortestDigits(double magnitude)
{
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific);
    Digits d;
    const char* p = buf.data();
    for (; p < res.ptr && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') {
            d.digit[static_cast<std::size_t>(d.count++)] = *p;
        }
    }
    int exponent = 0;
    if (p < res.ptr) {
        // std::from_chars accepts a minus sign but no plus, so the plus of e+20 has to be stepped
        // over.
        std::from_chars(*(p + 1) == '+' ? p + 2 : p + 1, res.ptr, exponent);
    }
    d.exponent = exponent;
    while (d.count > 1 && d.digit[static_cast<std::size_t>(d.count - 1)] == '0') {
        --d.count;
    }
    return d;
}

// Keeps the first `keep` digits (keep may be 0 or negative: everything rounds away),
// rounding half to even. May carry into a new leading digit or leave no digits (zero).
void roundHalfEven(Digits& d, int keep)
{
    if (keep >= d.count) {
        return;
    }
    bool up = false;
    if (keep >= 0) {
        const char next = d.digit[static_cast<std::size_t>(keep)];
        bool restNonZero = false;
        for (int i = keep + 1; i < d.count; ++i) {
            restNonZero = restNonZero || d.digit[static_cast<std::size_t>(i)] != '0';
        }
        if (next > '5' || (next == '5' && restNonZero)) {
            up = true;
        } else if (next == '5') {
            // A tie goes to the even neighbour: 2.5 kept to one digit stays 2 and 3.5 becomes 4.
            // With keep at 0 the digit before is an implied 0, which is even, so 0.5 rounds to
            // nothing.
            const int previous = keep > 0 ? d.digit[static_cast<std::size_t>(keep - 1)] - '0' : 0;
            up = previous % 2 == 1;
        }
    }
    // keep < 0: the value is below half a unit of the last kept place.
    d.count = keep > 0 ? keep : 0;
    if (up) {
        int i = d.count - 1;
        while (i >= 0 && d.digit[static_cast<std::size_t>(i)] == '9') {
            d.digit[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digit[static_cast<std::size_t>(i)];
        } else {
            // 9.99 -> 10.0: shift in a leading 1 (the zeros after it are dropped below).
            for (int j = d.count; j > 0; --j) {
                d.digit[static_cast<std::size_t>(j)] = d.digit[static_cast<std::size_t>(j - 1)];
            }
            // With nothing kept this alone makes the result: 0.7 at no decimals becomes the digit
            // 1, its exponent going from -1 to 0.
            d.digit[0] = '1';
            ++d.count;
            ++d.exponent;
        }
    }
    // Nines turned to zeros go here as well, so 9.99 kept to two digits ends as the single digit 1
    // with exponent 1.
    while (d.count > 0 && d.digit[static_cast<std::size_t>(d.count - 1)] == '0') {
        --d.count;
    }
}

QString fromAscii(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Checks the grammar by hand and collects the characters as ASCII, leaving the value itself to
// std::from_chars.
std::optional<double> DecimalText::parse(QStringView text)
{
    QVarLengthArray<char, 64> ascii;
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    bool sawDigit = false;
    bool sawPoint = false;
    bool integerNonZero = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            sawDigit = true;
            integerNonZero = integerNonZero || (!sawPoint && c != u'0');
        } else if (c == u'.' && !sawPoint) {
            sawPoint = true;
        } else {
            return std::nullopt;
        }
        ascii.append(static_cast<char>(c));
    }
    // Turns away an empty text, a lone sign and a lone point.
    if (!sawDigit) {
        return std::nullopt;
    }
    double value = 0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::fixed);
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow and underflow come back as the same error, so a non-zero digit before the point
        // tells them apart: a 1 with 400 zeros is infinite, while a 1 that follows 400 zeros after
        // the point is zero.
        value = integerNonZero ? HUGE_VAL : 0.0;
    } else if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

QString DecimalText::fixed(double value, int maxFractionDigits)
{
    if (!std::isfinite(value)) {
        return shortest(value);
    }
    if (value == 0) {
        return QStringLiteral("0");
    }
    // Working from the shortest digits rounds 2.675 to 2.68 at two decimals, although the double
    // itself lies slightly below 2.675.
    Digits d = shortestDigits(std::fabs(value));
    // Digit i (0-based) stands for 10^(exponent - i); keep those down to 10^-maxFractionDigits.
    roundHalfEven(d, d.exponent + maxFractionDigits + 1);
    // Everything rounded away; returning here also keeps a small negative value from showing as
    // -0.
    if (d.count == 0) {
        return QStringLiteral("0");
    }
    std::string out;
    if (value < 0) {
        out += '-';
    }
    if (d.exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out.append(d.digit.data(), static_cast<std::size_t>(d.count));
    } else {
        const int integerDigits = d.exponent + 1;
        for (int i = 0; i < integerDigits; ++i) {
            // Large values can have fewer digits than integer places, so zeros fill up: the digit
            // 5 with exponent 3 gives 5000.
            out += i < d.count ? d.digit[static_cast<std::size_t>(i)] : '0';
        }
        if (d.count > integerDigits) {
            out += '.';
            out.append(d.digit.data() + integerDigits, static_cast<std::size_t>(d.count - integerDigits));
        }
    }
    return fromAscii(out);
}

QString DecimalText::scientific(double value, int maxSignificantDigits)
{
    if (!std::isfinite(value)) {
        return shortest(value);
    }
    if (value == 0) {
        return QStringLiteral("0E0");
    }
    Digits d = shortestDigits(std::fabs(value));
    // maxSignificantDigits has to be at least 1, because the first digit is written below without
    // a look at the count.
    roundHalfEven(d, maxSignificantDigits);
    std::string out;
    if (value < 0) {
        out += '-';
    }
    out += d.digit[0];
    if (d.count > 1) {
        out += '.';
        out.append(d.digit.data() + 1, static_cast<std::size_t>(d.count - 1));
    }
    out += 'E';
    out += std::to_string(d.exponent);
    return fromAscii(out);
}

QString DecimalText::shortest(double value)
{
    if (std::isnan(value)) {
        return QStringLiteral("nan");
    }
    if (std::isinf(value)) {
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    }
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return fromAscii(std::string_view(buf.data(), static_cast<std::size_t>(res.ptr - buf.data())));
}

QString DecimalText::shortestWithFraction(double value)
{
    if (!std::isfinite(value)) {
        return shortest(value);
    }
    const double magnitude = std::fabs(value);
    // Zero is below 1e-4 and has to be let in by itself, giving 0.0. The upper bound is 2^53, past
    // which a double no longer holds every whole number.
    const bool fixed = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 9007199254740992.0);
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                   fixed ? std::chars_format::fixed : std::chars_format::scientific);
    QString text = fromAscii(std::string_view(buf.data(), static_cast<std::size_t>(res.ptr - buf.data())));
    if (fixed && !text.contains(u'.')) {
        text += QStringLiteral(".0");
    }
    return text;
}

QString DecimalText::printfFixed(double value, int decimals)
{
    if (!std::isfinite(value)) {
        return shortest(value);
    }
    // Up to 309 integer digits, the point and the decimals.
    std::array<char, 400> buf{};
    // Given a precision, std::to_chars rounds the exact binary value, so 2.675 at two decimals
    // gives 2.67, unlike fixed().
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, decimals);
    // More decimals than the buffer can hold end up here and give the shortest form instead.
    if (res.ec != std::errc()) {
        return shortest(value);
    }
    return fromAscii(std::string_view(buf.data(), static_cast<std::size_t>(res.ptr - buf.data())));
}

} // namespace qm
