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

QString inlineCodeHtml(const QString& text)
{
    QString html;
    bool inCode = false;
    qsizetype start = 0;
    const auto flush = [&](qsizetype end) {
        const QString part = text.mid(start, end - start).toHtmlEscaped();
        html +=
            inCode ? QStringLiteral("<span style=\"font-family:monospace\">") + part + QStringLiteral("</span>") : part;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('`')) {
            flush(i);
            inCode = !inCode;
            start = i + 1;
        }
    }
    // An unpaired backtick is shown as typed.
    if (inCode) {
        inCode = false;
        start -= 1;
    }
    flush(text.size());
    return html;
}

} // namespace qm::SnippetTexts
