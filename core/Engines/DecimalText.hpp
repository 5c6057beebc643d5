#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace qm {

// Locale-free decimal numbers for the engines: reading typed amounts and showing
// results, always with ASCII digits and "." as the decimal mark.
class DecimalText {
public:
    // An optional sign, ASCII digits with at most one ".", at least one digit, and
    // nothing else. Too large for a double reads as infinity, too small as zero.
    static std::optional<double> parse(QStringView text);

    // Plain notation, no grouping, at most `maxFractionDigits` decimals, trailing zeros
    // dropped. Rounds the shortest text that reads back as `value`, halves to even.
    static QString fixed(double value, int maxFractionDigits);
    // Mantissa, "E", signed exponent ("1.5E-7"), at most `maxSignificantDigits`
    // significant digits, rounded like fixed().
    static QString scientific(double value, int maxSignificantDigits);
    // The shortest text that reads back as the same double ("inf", "nan" for those).
    static QString shortest(double value);
    // The shortest text that reads back as the same double, always with a fractional
    // part ("100.0", "12.5"); exponent form outside 1e-4 ... 2^53 ("1e+16", "1e-05").
    static QString shortestWithFraction(double value);
    // printf "%.<decimals>f" without the C library's locale: exact binary value,
    // halves to even.
    static QString printfFixed(double value, int decimals);
};

} // namespace qm
