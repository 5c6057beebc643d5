#pragma once

#include <QString>

namespace qm::SnippetTexts {

// An expansion on one line, line feeds as blanks (picker rows, palette subtitles).
QString oneLine(const QString& text);
// An expansion on one line with the return symbol where it breaks (settings rows).
QString withReturnSymbols(const QString& text);

} // namespace qm::SnippetTexts
