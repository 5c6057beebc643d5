#pragma once

#include <QByteArrayView>

struct sqlite3;

namespace qm {

// The SQL function qm_may_contain(text, piece): 0 when the text does not hold the piece
// with ASCII letters in either case (or is NULL), else 1; an empty piece is in every text.
// A quick first test in front of LIKE, whose walk through a long text, character by
// character, was most of the cost of a search.
class SqliteMayContain {
public:
    // Adds the function to the connection; false when SQLite refuses it.
    static bool install(sqlite3* handle);

    // Whether text holds lowerPiece (ASCII letters lower-case), letters compared in either case.
    static bool contains(QByteArrayView text, QByteArrayView lowerPiece);
    // Whether text begins with lowerPiece, so compared.
    static bool startsWith(QByteArrayView text, QByteArrayView lowerPiece);
};

} // namespace qm
