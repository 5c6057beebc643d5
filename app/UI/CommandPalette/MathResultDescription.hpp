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

    bool operator==(const MathResultDescription&) const = default;
};

} // namespace qm
