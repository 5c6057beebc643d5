#pragma once

#include <QtGlobal>

namespace qm {

// The bytes a document's content may take: the most its file may hold. Reading charges
// every element of a list and entry of a map the fewest bytes it takes in a file written
// without spaces (by hand or by another program as well as by the house form), before any
// is built, so that a document holding more than its file could (millions of tiny items) is
// refused at once, while any file within its limit is read.
class JsonRoom {
public:
    explicit JsonRoom(qint64 bytes) : left_(bytes) { }

    // Room for `count` entries of at least `leastBytes` each; throws JsonDecodeError, naming
    // `key`, when there is not enough left.
    void take(qint64 count, qint64 leastBytes, const char* key);

private:
    qint64 left_;
};

} // namespace qm
