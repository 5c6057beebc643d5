#pragma once

#include <QStringView>
#include <QtGlobal>

namespace qm {

// The longest text, in UTF-16 code units, each kind of stored field may hold. A reader
// refuses a record with a longer one (its file is set aside as undecodable), and a writer
// refuses to store one, so nothing is saved that would not load back.
namespace TextLimits {

inline constexpr qsizetype oneThing = 1'000;     // one line of focus
inline constexpr qsizetype name = 1'000;         // titles, names, categories, icon and zone names, codes
inline constexpr qsizetype trigger = 64;         // a snippet's typed abbreviation
inline constexpr qsizetype shortcut = 64;        // a hot key's display text
inline constexpr qsizetype target = 8'192;       // URLs, paths, application identifiers
inline constexpr qsizetype longText = 1'048'576; // note contents, snippet expansions

// How much of the start of `text` fits in `room` code units without splitting a
// user-perceived character: the whole text when it fits, else up to the last character
// boundary inside the room. What a field keeps of a paste that would pass its limit.
qsizetype fittingLength(QStringView text, qsizetype room);
// As fittingLength, but one character longer than the room (a letter under thousands of
// marks) is cut between its code points rather than left out whole.
qsizetype cuttingLength(QStringView text, qsizetype room);

} // namespace TextLimits
} // namespace qm
