#pragma once

#include "core/Engines/MathCurrencyResult.hpp"

#include <QString>

namespace qm {

// What the palette's result card shows for an answer of the math engine, and what Return
// or a click copies.
struct MathResultDescription {
    QString primary;
    QString secondary;
    QString symbol;
    QString copyValue;

    static MathResultDescription describe(const MathCurrencyResult& result);
    // The shortest text that reads back as the same double, always with a fractional
    // part ("100.0", "12.5"); exponent form outside 1e-4 ... 2^53 ("1e+16").
    static QString amountText(double amount);

    bool operator==(const MathResultDescription&) const = default;
};

} // namespace qm
