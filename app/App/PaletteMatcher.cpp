/*
 * Tests candidate texts against one query that the constructor lowers once. matches() walks a
 * candidate with a single cursor into the query, while isContainedIn() looks for the query as one
 * unbroken run of units. Both lower the candidate as they read it, through a shared table.
 * Candidates given in parts are first joined in a buffer of the matcher, which the next join
 * overwrites.
 */
#include "app/App/PaletteMatcher.hpp"

#include "app/App/PreparedPaletteText.hpp"

#include <unicode/uset.h>

#include <algorithm>

namespace qm {

namespace {

// Unit `at` of `text`, lowered by `table` unless it is already.
char16_t unitOf(const PaletteText& text, qsizetype at, const char16_t* table)
{
    // The line feed is tested before `lowered`, so it reads as a blank in lowered texts too.
    const char16_t unit = text.text[at].unicode();
    if (text.lineFeedsAsBlanks && unit == u'\n')
        return u' ';
    return text.lowered ? unit : table[unit];
}

// Calls `walk` with a reader of the text's units lowered (a function of a unit's place),
// chosen once for the text rather than at each unit.
template <typename Walk>
bool withLoweredUnits(const PaletteText& text, const char16_t* table, Walk walk)
{
    const auto* units = reinterpret_cast<const char16_t*>(text.text.data());
    if (text.lineFeedsAsBlanks)
        return walk([&text, table](qsizetype at) { return unitOf(text, at, table); });
    if (text.lowered)
        return walk([units](qsizetype at) { return units[at]; });
    return walk([units, table](qsizetype at) { return table[units[at]]; });
}

qsizetype characterCount(const PaletteText& text)
{
    // `starts` ends with the text's length, so it has one entry more than there are characters:
    // "e", a combining acute and "a" give {0, 2, 3}, two characters, the first two units long.
    return text.isSimple() ? text.text.size() : static_cast<qsizetype>(text.starts->size()) - 1;
}

QStringView characterOf(const PaletteText& text, qsizetype i)
{
    const auto at = static_cast<size_t>(i);
    return text.text.mid((*text.starts)[at], (*text.starts)[at + 1] - (*text.starts)[at]);
}

// The plain units that lower to `unit`: itself, its capital, its title case, and any other
// its case closure holds.
std::vector<char16_t> unitsLoweringTo(char16_t unit)
{
    std::vector<char16_t> units{unit};
    USet* closure = uset_open(unit, unit);
    uset_closeOver(closure, USET_CASE_INSENSITIVE);
    const int32_t count = uset_size(closure);
    for (int32_t i = 0; i < count; ++i) {
        // The closure also holds units that only fold alike. For "s" it has the long s, which
        // lowers to itself, so the lowering test drops it and "s" and "S" remain.
        const UChar32 other = uset_charAt(closure, i);
        if (other != unit && other <= 0xFFFF && PaletteText::isPlain(static_cast<char16_t>(other))
            && PaletteText::lowerUnit(static_cast<char16_t>(other)) == unit)
            units.push_back(static_cast<char16_t>(other));
    }
    uset_close(closure);
    return units;
}

} // namespace

PaletteMatcher::PaletteMatcher(QStringView query)
    : query_(PreparedPaletteText::lowered(query)), lowering_(PaletteText::loweringTable())
{
    // An empty query has no front unit to read; both kinds of test answer true for it before they
    // need firstUnits_.
    if (!queryIsEmpty())
        firstUnits_ = unitsLoweringTo(lowered().front().unicode());
}

bool PaletteMatcher::matches(const PaletteText& candidate) const
{
    const PaletteText query = query_.view();
    if (query.text.isEmpty())
        return true;
    qsizetype cursor = 0;
    if (query.isSimple() && candidate.isSimple()) {
        const auto* sought = reinterpret_cast<const char16_t*>(query.text.data());
        const qsizetype wanted = query.text.size();
        const qsizetype size = candidate.text.size();
        return withLoweredUnits(candidate, lowering_, [&](auto unit) {
            for (qsizetype at = 0; at < size; ++at) {
                // Taking the earliest fit is enough, as it leaves the most text for the rest. For
                // the query "ab" over "cAxb", the cursor moves at "A" and reaches 2 at "b".
                if (unit(at) == sought[cursor] && ++cursor == wanted)
                    return true;
            }
            return false;
        });
    }
    const qsizetype wanted = characterCount(query);
    // From here the cursor counts characters, not units, so a base letter with its mark matches
    // only the same pair and never the bare letter.
    const auto next = [&](QStringView character) {
        const QStringView sought = query.isSimple() ? query.text.mid(cursor, 1) : characterOf(query, cursor);
        return character == sought && ++cursor == wanted;
    };
    if (candidate.isSimple()) {
        for (qsizetype at = 0; at < candidate.text.size(); ++at) {
            const char16_t unit = unitOf(candidate, at, lowering_);
            if (next(QStringView(&unit, 1)))
                return true;
        }
        return false;
    }
    for (qsizetype i = 0; i < characterCount(candidate); ++i) {
        if (next(characterOf(candidate, i)))
            return true;
    }
    return false;
}

bool PaletteMatcher::matches(std::span<const PaletteText> parts) const { return matches(join(parts)); }

bool PaletteMatcher::matches(QStringView candidate) const
{
    if (PaletteText::isPlain(candidate))
        return matches(PaletteText::asItStands(candidate));
    // The prepared copy is a temporary that lives until the call returns, which is as long as its
    // view is read.
    return matches(PreparedPaletteText::lowered(candidate).view());
}

bool PaletteMatcher::matchesAny(const QStringList& candidates) const
{
    return std::any_of(candidates.cbegin(), candidates.cend(),
                       [this](const QString& candidate) { return matches(QStringView(candidate)); });
}

bool PaletteMatcher::matchesAny(std::initializer_list<QStringView> candidates) const
{
    return std::any_of(candidates.begin(), candidates.end(),
                       [this](QStringView candidate) { return matches(candidate); });
}

bool PaletteMatcher::isContainedIn(const PaletteText& candidate) const
{
    const QStringView needle = lowered();
    if (needle.isEmpty())
        return true;
    if (candidate.lowered)
        return candidate.text.contains(needle);
    const QStringView text = candidate.text;
    // Negative when the query is longer than the text; neither loop below then runs, and the
    // answer is false.
    const qsizetype last = text.size() - needle.size();
    const auto* sought = reinterpret_cast<const char16_t*>(needle.data());
    const qsizetype length = needle.size();
    const auto holdsAt = [&](qsizetype at) {
        qsizetype k = 0;
        while (k < length && unitOf(candidate, at + k, lowering_) == sought[k])
            ++k;
        return k == length;
    };
    // A short text is walked; a long one (a note) is searched for where its first unit may
    // stand (each form of it, and a line feed for a blank) at the speed of a plain search.
    constexpr qsizetype walked = 256;
    if (text.size() <= walked) {
        return withLoweredUnits(candidate, lowering_, [&](auto unit) {
            for (qsizetype at = 0; at <= last; ++at) {
                if (unit(at) != sought[0])
                    continue;
                qsizetype k = 1;
                while (k < length && unit(at + k) == sought[k])
                    ++k;
                if (k == length)
                    return true;
            }
            return false;
        });
    }
    // A copy, since the line feed is added for this candidate alone.
    std::vector<char16_t> units = firstUnits_;
    if (candidate.lineFeedsAsBlanks && needle.front() == u' ')
        units.push_back(u'\n');
    // Each form keeps its next place until `from` passes it, so no form scans the same stretch
    // twice. With "a" at 3 and "A" at 1, place 1 is tried first; if it fails, only "A" is looked
    // for again, from 2, while 3 stands.
    std::vector<qsizetype> next(units.size(), -2); // -2: not looked for yet, -1: none left
    for (qsizetype from = 0; from <= last;) {
        qsizetype at = -1;
        for (size_t i = 0; i < units.size(); ++i) {
            if (next[i] != -1 && next[i] < from)
                next[i] = text.indexOf(QChar(units[i]), from);
            if (next[i] >= 0 && (at < 0 || next[i] < at))
                at = next[i];
        }
        if (at < 0 || at > last)
            return false;
        if (holdsAt(at))
            return true;
        from = at + 1;
    }
    return false;
}

bool PaletteMatcher::isContainedIn(std::span<const PaletteText> parts) const
{
    return isContainedIn(join(parts));
}

PaletteText PaletteMatcher::join(std::span<const PaletteText> parts) const
{
    // The result is a view into joined_ and joinedStarts_, valid until the next join. The buffers
    // are kept between calls so that their room is used again from row to row.
    qsizetype size = 0;
    bool simple = true;
    for (const PaletteText& part : parts) {
        size += part.text.size();
        simple = simple && part.isSimple();
    }
    joined_.resize(static_cast<size_t>(size));
    char16_t* out = joined_.data();
    for (const PaletteText& part : parts) {
        withLoweredUnits(part, lowering_, [&](auto unit) {
            // Line feeds read as blanks are written as blanks here, so the joined text needs
            // neither that flag nor further lowering.
            for (qsizetype at = 0; at < part.text.size(); ++at)
                *out++ = unit(at);
            return true;
        });
    }
    const QStringView text(joined_);
    if (simple)
        return PaletteText{.text = text, .lowered = true};
    // A mark that starts a part joins the character before it.
    PaletteText::findCharacters(text, joinedStarts_);
    return PaletteText{.text = text, .lowered = true, .starts = &joinedStarts_};
}

// Prepares the query anew at each call; over many rows, one PaletteMatcher kept for them all
// spares that work.
bool fuzzyMatch(QStringView query, const QStringList& candidates)
{
    return PaletteMatcher(query).matchesAny(candidates);
}

} // namespace qm
