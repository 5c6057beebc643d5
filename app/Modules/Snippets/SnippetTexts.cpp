#include "app/Modules/Snippets/SnippetTexts.hpp"

#include "core/Engines/SnippetMatcher.hpp"
#include "core/Storage/TextLimits.hpp"

namespace qm::SnippetTexts {

QString head(const SnippetMatcher& matcher, QStringView expansion, qsizetype length)
{
    // Two units past the cut tell whether a character ends there.
    QString shown = matcher.expandTokensHead(expansion, length + 2);
    const qsizetype kept = TextLimits::cuttingLength(shown, length);
    if (kept < shown.size()) {
        shown.truncate(kept);
        shown += QChar(0x2026);
    }
    return shown;
}

bool hasHead(const SnippetMatcher& matcher, QStringView expansion)
{
    // Only the clipboard's token may expand to nothing (the clipboard's text, when it is
    // empty); the date and the time always give some.
    if (expansion.isEmpty())
        return false;
    return !expansion.startsWith(SnippetMatcher::clipboardToken) || !matcher.expandTokensHead(expansion, 1).isEmpty();
}

QString oneLine(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

QString withReturnSymbols(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QStringLiteral(" \u23CE "));
    return line;
}

} // namespace qm::SnippetTexts
