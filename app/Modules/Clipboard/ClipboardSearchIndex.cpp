/*
 * Lays the rows' short fields into one folded buffer and looks needles up in it. The constructor
 * appends three fields for each row and notes in ends_ where the row stops; find turns a position
 * in the buffer back into a row through those ends. Character counts gathered while appending let
 * find pick the needle's rarest character as its anchor. Needles must be folded beforehand and
 * free of the separator.
 */
#include "app/Modules/Clipboard/ClipboardSearchIndex.hpp"

#include "app/Modules/Clipboard/ClipboardTextDigests.hpp"

namespace qm {

namespace {

char16_t foldedChar(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// A row without text counts as indexed: nothing of it was left out.
bool indexesText(const ClipboardItem& item)
{
    return !item.textContent || item.textContent->size() < ClipboardTextDigests::minimumLength;
}

} // namespace

qsizetype ClipboardSearchIndex::indexedLength(const QList<ClipboardItem>& rows)
{
    qsizetype length = 0;
    for (const ClipboardItem& item : rows) {
        // The 3 is one separator for each field, absent ones included. Text "Hi", no colour and
        // source "org.x" make 2 + 0 + 5 + 3 = 10.
        length += (indexesText(item) && item.textContent ? item.textContent->size() : 0)
            + (item.colorHex ? item.colorHex->size() : 0)
            + (item.sourceAppBundleID ? item.sourceAppBundleID->size() : 0) + 3;
    }
    return length;
}

ClipboardSearchIndex::ClipboardSearchIndex(const QList<ClipboardItem>& rows)
{
    text_.reserve(indexedLength(rows));
    ends_.reserve(rows.size());
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const ClipboardItem& item = rows.at(row);
        const bool textIndexed = indexesText(item);
        append(textIndexed ? item.textContent : std::nullopt);
        append(item.colorHex);
        append(item.sourceAppBundleID);
        ends_.append(text_.size());
        if (!textIndexed || !item.fileURLs.isEmpty())
            otherRows_.append(row);
    }
}

void ClipboardSearchIndex::append(const std::optional<QString>& field)
{
    if (field) {
        const qsizetype start = text_.size();
        text_.append(*field);
        char16_t* data = reinterpret_cast<char16_t*>(text_.data()) + start;
        for (qsizetype i = 0; i < field->size(); ++i) {
            data[i] = foldedChar(data[i]);
            // Counted after folding, so the slots of capital letters stay at zero.
            if (data[i] < asciiCounts_.size())
                ++asciiCounts_[data[i]];
        }
    }
    text_.append(QChar(separator));
}

qsizetype ClipboardSearchIndex::rarestPlace(QStringView needle) const
{
    qsizetype rarest = 0;
    for (qsizetype i = 0; i < needle.size(); ++i) {
        const char16_t c = needle[i].unicode();
        // Anything beyond ASCII is rare enough.
        if (c >= asciiCounts_.size())
            return i;
        if (asciiCounts_[c] < asciiCounts_[needle[rarest].unicode()])
            rarest = i;
    }
    return rarest;
}

QString ClipboardSearchIndex::folded(QStringView text)
{
    QString result(text.size(), Qt::Uninitialized);
    char16_t* data = reinterpret_cast<char16_t*>(result.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        data[i] = foldedChar(text.utf16()[i]);
    return result;
}

QList<qsizetype> ClipboardSearchIndex::find(QStringView foldedNeedle) const
{
    QList<qsizetype> rows;
    if (foldedNeedle.isEmpty() || ends_.isEmpty())
        return rows;
    const QStringView all(text_);
    // The needle's rarest character is looked for with the vectorised single-character
    // search; only where it stands is the whole needle compared. Once a row matches, the
    // search goes on at the next row.
    const qsizetype anchorAt = rarestPlace(foldedNeedle);
    const QChar anchor = foldedNeedle[anchorAt];
    // Negative when the needle is longer than the buffer; the loop is then not entered.
    const qsizetype last = all.size() - foldedNeedle.size();
    qsizetype row = 0;
    qsizetype from = 0;
    while (from <= last) {
        const qsizetype at = all.indexOf(anchor, from + anchorAt);
        // An anchor too near the end leaves no room for the whole needle, and slicing there would
        // run past the buffer.
        if (at < 0 || at - anchorAt > last)
            break;
        const qsizetype start = at - anchorAt;
        if (all.sliced(start, foldedNeedle.size()) != foldedNeedle) {
            from = start + 1;
            continue;
        }
        // Ends are exclusive: with ends 10 and 16, a match starting at 10 or 12 belongs to row 1.
        while (ends_.at(row) <= start)
            ++row;
        rows.append(row);
        from = ends_.at(row);
        if (++row == ends_.size())
            break;
    }
    return rows;
}

} // namespace qm
