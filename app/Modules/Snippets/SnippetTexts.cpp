#include "app/Modules/Snippets/SnippetTexts.hpp"

namespace qm::SnippetTexts {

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
