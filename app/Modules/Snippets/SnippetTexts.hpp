#pragma once

#include <QString>
#include <QStringView>

namespace qm {
class SnippetMatcher;
}

namespace qm::SnippetTexts {

// How much of an expansion a row shows: a glimpse on one line, whatever its length.
inline constexpr qsizetype previewLength = 200;

// The start of what `expansion` expands to: at most `length` units, cut at a character
// boundary, then "…" when there is more. It costs the length shown, not the expansion's.
QString head(const SnippetMatcher& matcher, QStringView expansion, qsizetype length = previewLength);
// Whether head() shows anything; it costs a character of the expansion, not the head.
bool hasHead(const SnippetMatcher& matcher, QStringView expansion);
// An expansion on one line, line feeds as blanks (picker rows, palette subtitles).
QString oneLine(const QString& text);
// An expansion on one line with the return symbol where it breaks (settings rows).
QString withReturnSymbols(const QString& text);

} // namespace qm::SnippetTexts
