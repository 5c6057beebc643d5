#pragma once

#include "app/App/PaletteText.hpp"
#include "app/App/PreparedPaletteText.hpp"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>
#include <string>
#include <vector>

namespace qm {

// The palette's row filter: a candidate matches when, after full Unicode lower-casing,
// it contains the query or holds the query's user-perceived characters in order (the
// first implies the second). No scores. The query is prepared once; a candidate is read
// as a PaletteText, lowered on the way, so a key over tens of thousands of rows costs a
// walk over their texts and allocates nothing. One thread at a time (it keeps a buffer).
class PaletteMatcher {
public:
    explicit PaletteMatcher(QStringView query);

    bool queryIsEmpty() const { return lowered().isEmpty(); }
    // The query lowered, for the modules' own filters that look for it as it stands.
    QStringView lowered() const { return query_.view().text; }

    bool matches(const PaletteText& candidate) const;
    // The parts read one after the other, as one text.
    bool matches(std::span<const PaletteText> parts) const;
    bool matches(std::initializer_list<PaletteText> parts) const { return matches(std::span(parts.begin(), parts.size())); }
    bool matches(QStringView candidate) const;
    // True for the first matching candidate; false for none or an empty list.
    bool matchesAny(const QStringList& candidates) const;
    bool matchesAny(std::initializer_list<QStringView> candidates) const;

    // Whether the lowered candidate holds the lowered query as it stands: the modules' own
    // filters, which look for the query itself rather than its characters in order.
    bool isContainedIn(const PaletteText& candidate) const;
    bool isContainedIn(std::span<const PaletteText> parts) const;
    bool isContainedIn(std::initializer_list<PaletteText> parts) const
    {
        return isContainedIn(std::span(parts.begin(), parts.size()));
    }

private:
    // The parts lowered into one text, in `joined_`.
    PaletteText join(std::span<const PaletteText> parts) const;

    PreparedPaletteText query_; // lowered
    const char16_t* lowering_;
    // The units a plain text may hold where the query's first unit is (its capital, itself).
    std::vector<char16_t> firstUnits_;
    mutable std::u16string joined_;
    mutable std::vector<int> joinedStarts_;
};

// The palette's match: true when any candidate matches the query.
bool fuzzyMatch(QStringView query, const QStringList& candidates);

} // namespace qm
