#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// One clipboard search text in the forms that the database compares. The text, colour
// and source columns are matched with the query itself; the file-URL column holds a
// JSON array written with every "/" as "\/" and URLs percent-encoded, so it is matched
// with the query written the same way.
struct ClipboardSearchQuery {
    QByteArray text;              // trimmed, UTF-8; empty means "no filter"
    QByteArray textPattern;       // LIKE pattern ("%" + escaped + "%", escape "\")
    QByteArray storedURLPattern;  // LIKE pattern of the query as the JSON writer stores it
    QByteArray encodedURLPattern; // the same for the query percent-encoded as in a file URL
    QByteArray encodedText;       // the query percent-encoded as in a file URL
    // FTS5 trigram query that every matching row satisfies (a superset of the matches);
    // empty when the query is too short for trigrams.
    QByteArray trigramQuery;
    // The longest run of ASCII characters in text, letters lower-case: LIKE matches an
    // ASCII character only with one byte, so every text it matches holds this run.
    QByteArray asciiPiece;

    bool isEmpty() const { return text.isEmpty(); }

    // Trims white space and line breaks from both ends. SQLite ends a LIKE pattern at a
    // NUL character, so the query is read up to its first one.
    static ClipboardSearchQuery make(const QString& query);

    // "\" -> "\\", "%" -> "\%", "_" -> "\_", wrapped in "%".
    static QByteArray likePattern(const QByteArray& utf8);
    // The query as it appears inside a string written by the house JSON writer.
    static QByteArray jsonStoredForm(const QByteArray& utf8);
};

} // namespace qm
