#pragma once

#include <QString>
#include <variant>

namespace qm {

// One answer of MathCurrencyEngine. Equal when the case and every value are equal
// (numbers compare numerically).
struct MathCurrencyResult {
    struct Math {
        QString expression; // the trimmed query
        double value = 0;
        QString formatted;
        bool operator==(const Math&) const = default;
    };
    struct Currency {
        double amount = 0; // as typed
        QString from;      // upper-case codes
        QString to;
        double converted = 0;
        QString formatted; // "92.00 EUR"
        bool isLiveRate = false;
        bool operator==(const Currency&) const = default;

        // What was converted and from which rates: "100.0 USD → EUR (Live)", with the
        // words for a live and an offline rate given in the UI language. In a right-to-left
        // line "100.0 USD → EUR" is a left-to-right run of its own, read whole.
        QString conversionLine(QStringView liveWord, QStringView offlineWord, bool rightToLeft = false) const;
    };
    struct Timezone {
        QString summary;    // "21:00 PST = 14:00 tokyo"
        QString targetTime; // "HH:mm"
        QString zoneIdentifier;
        bool operator==(const Timezone&) const = default;
    };

    std::variant<Math, Currency, Timezone> value;

    bool operator==(const MathCurrencyResult&) const = default;

    const Math* math() const { return std::get_if<Math>(&value); }
    const Currency* currency() const { return std::get_if<Currency>(&value); }
    const Timezone* timezone() const { return std::get_if<Timezone>(&value); }
};

} // namespace qm
