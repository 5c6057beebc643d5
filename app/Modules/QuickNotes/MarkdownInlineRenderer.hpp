#pragma once

#include <QColor>
#include <QStringView>
#include <QTextDocument>

class QTextCharFormat;
class QTextCursor;

namespace qm {

// Inline Markdown inside one line (emphasis, strong, code, links, strikethrough): the piece
// is parsed on its own and only its character formats are kept. Block syntax ("> ", "1. ",
// "#### ", indentation) never becomes a block: it is shown as typed. Reuses one parsing
// document, so an instance is for one thread.
class MarkdownInlineRenderer {
public:
    // Appends `piece` at the cursor, each run in `base` with the parsed formats laid over.
    void append(QTextCursor& cursor, QStringView piece, const QTextCharFormat& base, const QColor& linkColor);

    // Whether the piece can hold any inline syntax; plain pieces skip the parser.
    static bool mayHoldMarkup(QStringView piece);
    // The piece with the marks that would open a block escaped (it starts with no space).
    static QString guardedAgainstBlocks(QStringView piece);

private:
    bool parsedAsOneParagraph() const;

    QTextDocument parser_;
};

} // namespace qm
