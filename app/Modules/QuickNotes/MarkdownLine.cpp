/*
 * Cuts a note into lines and sorts each line into a display style by its first characters. Both
 * steps give views into the caller's text and copy nothing, so that text must outlive the results.
 */
#include "app/Modules/QuickNotes/MarkdownLine.hpp"

#include "core/Engines/UnicodeText.hpp"

namespace qm {

namespace {

bool isHorizontalSpaceCodePoint(char32_t c) { return UnicodeText::isWhiteSpace(c) && !UnicodeText::isLineBreak(c); }

bool isBlank(QStringView line)
{
    for (qsizetype i = 0; i < line.size(); ++i)
        if (!isHorizontalSpaceCodePoint(line[i].unicode()))
            return false;
    return true;
}

} // namespace

MarkdownLine MarkdownLine::classify(QStringView line)
{
    struct Prefix {
        QStringView marker;
        Style style;
    };
    // Each marker includes its space, so "## x" does not match "# ", and "#### x" matches none and
    // becomes body text.
    static constexpr Prefix prefixes[] = {
        {u"### ", Style::heading3}, {u"## ", Style::heading2}, {u"# ", Style::heading1},
        {u"- ", Style::bullet},     {u"* ", Style::bullet},
    };
    for (const Prefix& prefix : prefixes)
        if (line.startsWith(prefix.marker))
            return {prefix.style, line.sliced(prefix.marker.size())};
    if (isBlank(line))
        return {Style::spacer, {}};
    return {Style::body, line};
}

QList<QStringView> MarkdownLine::split(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (UnicodeText::isLineBreak(text[i].unicode())) {
            lines.push_back(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    // The rest after the last break is added even when empty: "a\n" gives "a" and "", and an empty
    // text gives one empty line.
    lines.push_back(text.sliced(start));
    return lines;
}

} // namespace qm
