#pragma once

#include "core/Storage/ClipboardItem.hpp"

#include <QList>
#include <QString>
#include <array>

namespace qm {

// The short searchable fields of the history in memory (text, colour, source application)
// with ASCII letters folded to lower case, laid end to end in one buffer, each field closed
// by a separator: a search reads one block of memory in order instead of every row's own
// strings, scattered over the heap. Texts of ClipboardTextDigests::minimumLength or more
// stay out; those rows and the rows listing files are named in `otherRows`, for the caller
// to match one by one.
class ClipboardSearchIndex {
public:
    static constexpr char16_t separator = u'\0';

    explicit ClipboardSearchIndex(const QList<ClipboardItem>& rows);

    // The characters the index of `rows` holds: what making it costs.
    static qsizetype indexedLength(const QList<ClipboardItem>& rows);

    // ASCII letters in lower case, every other character as it is.
    static QString folded(QStringView text);
    // A needle holding the separator could match across fields: it cannot be looked up here.
    static bool canFind(QStringView foldedNeedle) { return !foldedNeedle.contains(QChar(separator)); }
    // The rows whose indexed fields hold `foldedNeedle`, ascending.
    QList<qsizetype> find(QStringView foldedNeedle) const;
    // Rows with a text left out or with files, ascending.
    const QList<qsizetype>& otherRows() const { return otherRows_; }

private:
    void append(const std::optional<QString>& field);
    // The place in `needle` of its character least often met in the fields.
    qsizetype rarestPlace(QStringView needle) const;

    QString text_;
    QList<qsizetype> ends_; // where each row's fields end in `text_`
    QList<qsizetype> otherRows_;
    std::array<qsizetype, 128> asciiCounts_{};
};

} // namespace qm
