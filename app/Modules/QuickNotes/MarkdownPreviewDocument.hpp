#pragma once

#include "app/Modules/QuickNotes/MarkdownInlineRenderer.hpp"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringView>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <array>
#include <chrono>

namespace qm {

// Lays a note out as the preview shows it, one block per line: headings at 18, 16 and
// 14 px, bullets with an accent-coloured "•" and a hanging indent, blank lines as 6-px
// spacers, 6 px between lines, inline Markdown inside each line. A line longer than a
// piece (`TextPieces`) is the blocks of its pieces, each read for inline Markdown on its
// own: Qt's reader lays a line out again for each run it adds. A long note can be laid
// out a slice of time at a time (`begin`, `proceed`).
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
    // The most `proceed` adds at a time, in UTF-16 units (a line or piece is never cut).
    static constexpr int sliceUnits = 32 * 1024;

    // Replaces the document's content with the note.
    void build(QTextDocument& document, QStringView text, const Look& look);

    // Empties the document for the note; its lines come with `proceed`.
    void begin(QTextDocument& document, const QString& text, const Look& look);
    // Adds lines to the document (one at least) until `slice` has passed or `sliceUnits`
    // are in; whether the whole note is. Nothing is left to add once the document is gone.
    bool proceed(std::chrono::nanoseconds slice);

private:
    static constexpr int styleCount = 6;

    bool isComplete() const { return next_ == lines_.size() && rest_.isEmpty(); }
    // Adds the next line, or the next piece of a long one.
    void step();
    void appendLine(qsizetype index);
    void appendPiece();

    MarkdownInlineRenderer inline_;
    QPointer<QTextDocument> document_;
    QString text_;
    QList<QStringView> lines_; // into text_
    qsizetype next_ = 0;
    // What is left of a long line, its paragraph format and its character format.
    QStringView rest_;
    QTextBlockFormat paragraph_;
    QTextCharFormat lineFormat_;
    QTextCursor cursor_;
    QColor link_;
    std::array<QTextCharFormat, styleCount> formats_;
    QTextCharFormat bullet_;
    QTextCharFormat gap_;
    QTextBlockFormat plainBlock_;
    QTextBlockFormat spacerBlock_;
    QTextBlockFormat bulletBlock_;
};

} // namespace qm
