/*
 * Cleans and measures recognised text with functions that keep no state. Characters are tested by
 * code point range after conversion to UCS-4, so that a character outside the basic plane counts
 * as one and not as two surrogates. The counts are taken from the text as given, line feeds
 * included, and put into a translated line.
 */
#include "app/Modules/Screenshot/RecognizedText.hpp"

#include "core/Engines/UnicodeText.hpp"
#include "core/I18n/LocalizationManager.hpp"

#include <QStringList>
#include <algorithm>

namespace qm::RecognizedText {

bool isCjk(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x2FDF)    // radicals
        || (c >= 0x3000 && c <= 0x30FF)    // CJK punctuation, hiragana, katakana
        || (c >= 0x3100 && c <= 0x31FF)    // bopomofo, kana extensions
        || (c >= 0x3400 && c <= 0x4DBF)    // extension A
        || (c >= 0x4E00 && c <= 0x9FFF)    // unified ideographs
        || (c >= 0xAC00 && c <= 0xD7AF)    // Hangul syllables
        || (c >= 0xF900 && c <= 0xFAFF)    // compatibility ideographs
        || (c >= 0xFE30 && c <= 0xFE4F)    // compatibility forms
        || (c >= 0xFF00 && c <= 0xFFEF)    // full-width forms
        || (c >= 0x20000 && c <= 0x3FFFF); // supplementary ideographic planes
}

bool hasHan(const QString& text)
{
    const QList<uint> codePoints = text.toUcs4();
    // Narrower than isCjk: text of kana or Hangul alone gives false.
    return std::any_of(codePoints.cbegin(), codePoints.cend(), [](uint c) {
        return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF);
    });
}

QString withoutCjkSpaces(const QString& line)
{
    const QList<uint> codePoints = line.toUcs4();
    QList<uint> kept;
    kept.reserve(codePoints.size());
    for (qsizetype i = 0; i < codePoints.size(); ++i) {
        if (codePoints[i] == u' ') {
            // A run of spaces between two CJK characters goes whole.
            qsizetype end = i;
            while (end < codePoints.size() && codePoints[end] == u' ') {
                ++end;
            }
            // With two spaces between two Han characters, i is 1 and end is 3; i becomes 2 and the
            // loop's ++i goes on at 3, so both spaces are dropped. Spaces at the start or end of
            // the line have no neighbour on one side and stay.
            if (i > 0 && end < codePoints.size() && isCjk(codePoints[i - 1]) && isCjk(codePoints[end])) {
                i = end - 1;
                continue;
            }
        }
        kept.append(codePoints[i]);
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

// Empty text counts as one line.
int lineCount(const QString& text) { return static_cast<int>(text.count(u'\n')) + 1; }

int characterCount(const QString& text) { return static_cast<int>(UnicodeText::graphemeCount(text)); }

QString countsLine(const QString& text, const LocalizationManager& texts)
{
    return texts.string(
        QStringLiteral("module.screenshot.ocr.counts"),
        {{QStringLiteral("lines"), texts.plural(QStringLiteral("module.screenshot.ocr.lines"), lineCount(text))},
         {QStringLiteral("chars"), texts.plural(QStringLiteral("module.screenshot.ocr.chars"), characterCount(text))}});
}

} // namespace qm::RecognizedText
