#pragma once

#include <QList>
#include <QStringView>
#include <cstdint>

namespace qm {

// One line of a note as the preview shows it: a few prefixes at the very start choose a
// heading or a bullet, a blank line is a small spacer, everything else is body text.
struct MarkdownLine {
    enum class Style : std::uint8_t {
        heading3, // "### "
        heading2, // "## "
        heading1, // "# "
        bullet,   // "- " or "* "
        spacer,   // empty, or only spaces and tabs
        body
    };

    Style style = Style::body;
    QStringView text; // the line without its prefix

    // Tested in the order of the styles; a prefix needs its space and no indentation.
    static MarkdownLine classify(QStringView line);
    // Cut at every newline character (LF, VT, FF, CR, NEL, LINE and PARAGRAPH SEPARATOR):
    // CR LF gives an empty line between them; nothing at either end is dropped.
    static QList<QStringView> split(QStringView text);
};

} // namespace qm
