#pragma once

#include "core/Storage/ClipboardItem.hpp"

#include <QByteArray>
#include <QString>

namespace qm {

class ClipboardSearchIndex;
class ClipboardTextDigests;

// Whether a history entry matches a search text, decided as the history database's own
// search decides it (ClipboardSearchQuery), but on entries already in memory: the text,
// colour or source application contains the trimmed query, ASCII letters in either case;
// or the stored file-URL list contains the query as that list spells it (JSON-escaped,
// or percent-encoded as in a file URL).
class ClipboardSearchMatcher {
public:
    explicit ClipboardSearchMatcher(const QString& query);

    bool isBlank() const { return needle_.isEmpty(); }
    const QString& needle() const { return needle_; }
    // With `digests`, a large text whose digest rules the query out is not scanned.
    bool matches(const ClipboardItem& item, const ClipboardTextDigests* digests = nullptr) const;
    // The rows of `items` this matches, ascending: their short fields through `index` (made
    // of `items`), the other rows one by one. `candidates`, when given, are ascending and hold
    // every row that can match.
    QList<qsizetype> matchingRows(const QList<ClipboardItem>& items, const ClipboardSearchIndex& index,
                                  const QList<qsizetype>* candidates, const ClipboardTextDigests* digests) const;
    // Every entry this matches is matched by `broader` too (its query holds broader's).
    bool narrows(const ClipboardSearchMatcher& broader) const;

    // ASCII letters folded, every other character exact.
    static bool containsFolded(QStringView haystack, QStringView needle);

private:
    bool textMayMatch(const ClipboardItem& item, const ClipboardTextDigests* digests) const;
    bool fileListMatches(const FileURLList& urls) const;
    QList<qsizetype> matchingOneByOne(const QList<ClipboardItem>& items, const QList<qsizetype>* candidates,
                                      const ClipboardTextDigests* digests) const;

    QString needle_;
    // The query as a stored file-URL list holds it (JSON-escaped), and as it stands; each
    // also percent-encoded as in a file URL. Letters lower-case.
    QByteArray storedURLNeedle_;
    QByteArray encodedURLNeedle_;
    QByteArray urlNeedle_;
    QByteArray encodedNeedle_;
};

} // namespace qm
