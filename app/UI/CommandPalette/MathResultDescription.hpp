#pragma once

#include "core/Engines/MathCurrencyResult.hpp"

#include <QString>

namespace qm {

class LocalizationManager;

// What the palette's result card shows for an answer of the math engine, and what Return
// or a click copies.
struct MathResultDescription {
    QString primary;
    QString secondary;
    QString symbol;
    QString copyValue;
    // The second line is a sentence of ours, read in the UI's direction; else it is what
    // was typed or a zone's name, read in its own.
    bool secondaryIsOurs = false;

    // A conversion names its rates ("Live", "Offline") in the UI language.
    static MathResultDescription describe(const MathCurrencyResult& result, const LocalizationManager& texts);

    bool operator==(const MathResultDescription&) const = default;
};

} // namespace qm
