#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <vector>

namespace qm {

// The palette's row filter: a candidate matches when, after full Unicode lower-casing,
// it contains the query or holds the query's user-perceived characters in order. No
// scores. The query is prepared once, so filtering many rows per keystroke stays cheap.
class PaletteMatcher {
public:
    explicit PaletteMatcher(QStringView query);

    bool queryIsEmpty() const { return lowered_.isEmpty(); }
    // True for the first matching candidate; false for none or an empty list.
    bool matchesAny(const QStringList& candidates) const;
    bool matchesAny(std::initializer_list<QStringView> candidates) const;
    bool matches(QStringView candidate) const;

    // Full Unicode lower-casing (root locale), then canonical composition.
    static QString lowered(QStringView text);

private:
    // The match of a candidate of ASCII characters; none for any other.
    std::optional<bool> matchesAscii(QStringView candidate) const;

    QString lowered_;
    // Each character of the lowered query, as spans into lowered_.
    std::vector<QStringView> characters_;
    bool simple_ = true; // every code unit is one character
};

// The palette's match: true when any candidate matches the query.
bool fuzzyMatch(QStringView query, const QStringList& candidates);

} // namespace qm
