#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

class QTextBlock;
class QTextBlockFormat;
class QTextCursor;
class QTextDocument;

namespace qm {

// Qt lays a paragraph out whole, and again at each edit of it: one line of a megabyte (a
// data URL, a minified file) holds the UI thread for a minute. A document that shows
// user text therefore holds a long line as several blocks, its pieces, of at most
// `pieceLength` units each. A block after the first of its line carries a mark and joins
// the block before it without a line break, as a wrapped line would; the document's text
// leaves those joins out.
namespace TextPieces {

inline constexpr qsizetype pieceLength = 4096;

// The block goes on with the line of the block before it.
bool continuesLine(const QTextBlock& block);
// `format` with (or without) the mark of a continuing piece.
QTextBlockFormat continuing(QTextBlockFormat format, bool continues = true);

// Where the first piece of `line` ends, for a line longer than a piece: after the last
// line separator or white space in the latter part of the piece, as a wrap would break,
// else at the last character boundary that fits.
qsizetype pieceEnd(QStringView line);
// Every line break Qt's documents know (CR LF, CR, U+2029) as one LF.
QString withPlainBreaks(QStringView text);

// The document's text, whole or between two positions: joins left out, every block and
// line separator read as LF.
QString text(const QTextDocument& document);
QString text(const QTextDocument& document, int from, int to);
// How many joins lie between two positions.
qsizetype joinsBetween(const QTextDocument& document, int from, int to);

// `text` with U+2029 between the pieces of each long line, as a document's plain text
// makes blocks of it, and where each continuing piece will start.
QString blocksOf(QStringView text, QList<int>& continuingStarts);
// Marks the blocks that start at `continuingStarts`, outside the undo history.
void markContinuing(QTextDocument& document, const QList<int>& continuingStarts);

// Replaces the cursor's selection with `text` in one edit step, writing the lines it
// touches again in pieces; the cursor ends after the inserted text.
void insert(QTextCursor& cursor, QStringView text);
// Cuts `block` into pieces where it is longer than one; the blocks after its first
// take `continuation` and the mark.
void split(QTextDocument& document, const QTextBlock& block, const QTextBlockFormat& continuation);
// After an edit at the cursor: cuts its block into pieces once it has grown past one and
// drops a piece the edit left empty, as part of the last edit step. Whether it changed
// the document.
bool tidyAround(const QTextCursor& cursor);

} // namespace TextPieces
} // namespace qm
