#pragma once

#include <QString>

namespace qm {

class LocalizationManager;

// What is done with recognised text before anyone sees it, and how it is counted.
namespace RecognizedText {

// Han, kana, Hangul, CJK punctuation and full-width forms.
bool isCjk(char32_t c);
// Holds a Han character (Chinese, or the kanji of Japanese).
bool hasHan(const QString& text);
// The spaces Tesseract puts between two CJK characters, removed; other spaces stay.
QString withoutCjkSpaces(const QString& line);
// Pieces between line feeds, empty ones included ("a\n\nb" is 3).
int lineCount(const QString& text);
// User-perceived characters ("Total\n合计" is 8).
int characterCount(const QString& text);
// "2 lines · 8 chars · Copied", in the UI language.
QString countsLine(const QString& text, const LocalizationManager& texts);

} // namespace RecognizedText
} // namespace qm
