#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QTimeZone>
#include <optional>

namespace qm {

// Place names, abbreviations and identifiers to time zones for the engine's time
// questions. Built once on first use and read-only afterwards, so any thread may ask.
class TimeZoneTable {
public:
    static const TimeZoneTable& shared();

    // First hit wins: fixed-offset abbreviations, our place names, other common
    // abbreviations, an exact zone identifier, then the first known identifier whose
    // last part is the place (spaces as "_").
    std::optional<QTimeZone> resolve(QStringView place) const;

    // The zone a fixed offset resolves to, named "GMT-0800" and the like.
    static QTimeZone fixedOffsetZone(int offsetSeconds);

private:
    TimeZoneTable();

    QHash<QString, QTimeZone> fixedOffsets_;  // lower-case abbreviation
    QHash<QString, QTimeZone> places_;        // lower-case alias
    QHash<QString, QTimeZone> abbreviations_; // upper-case abbreviation
    QList<QByteArray> identifiers_;           // the platform's list, in its order
    QList<QString> lowerIdentifiers_;
    QSet<QByteArray> knownIdentifiers_;
};

} // namespace qm
