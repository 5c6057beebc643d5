#pragma once

#include <QString>
#include <QStringView>

namespace qm::RowText {

// The most of a text a row shows on one line: more than the widest row holds at its
// smallest letters. A longer text (a note page, a long address) is cut there, so that a
// row never lays out what it cannot show.
inline constexpr qsizetype shownLength = 512;

// `text` cut to `length` units at a character boundary, with "…" after a cut.
QString shown(QStringView text, qsizetype length = shownLength);

} // namespace qm::RowText
