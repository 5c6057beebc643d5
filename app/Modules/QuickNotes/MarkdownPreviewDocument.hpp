#pragma once

#include "app/Modules/QuickNotes/MarkdownInlineRenderer.hpp"

#include <QColor>
#include <QStringView>

class QTextDocument;

namespace qm {

// Lays a note out as the preview shows it, one block per line: headings at 18, 16 and
// 14 px, bullets with an accent-coloured "•" and a hanging indent, blank lines as 6-px
// spacers, 6 px between lines, inline Markdown inside each line.
class MarkdownPreviewDocument {
public:
    struct Look {
        QColor text;
        QColor accent; // the bullet
        QColor link;
        Qt::LayoutDirection direction = Qt::LeftToRight;
    };

    static constexpr double lineSpacing = 6;
    static constexpr double spacerHeight = 6;
    static constexpr double bulletGap = 8;

    // Replaces the document's content with the note.
    void build(QTextDocument& document, QStringView text, const Look& look);

private:
    MarkdownInlineRenderer inline_;
};

} // namespace qm
