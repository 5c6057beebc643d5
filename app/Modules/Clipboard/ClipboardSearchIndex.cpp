#include "app/Modules/Clipboard/ClipboardSearchIndex.hpp"

#include "app/Modules/Clipboard/ClipboardTextDigests.hpp"

namespace qm {

namespace {

char16_t foldedChar(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

bool indexesText(const ClipboardItem& item)
{
    return !item.textContent || item.textContent->size() < ClipboardTextDigests::minimumLength;
}

} // namespace

ClipboardSearchIndex::ClipboardSearchIndex(const QList<ClipboardItem>& rows)
{
    qsizetype length = 0;
    for (const ClipboardItem& item : rows) {
        length += (indexesText(item) && item.textContent ? item.textContent->size() : 0)
            + (item.colorHex ? item.colorHex->size() : 0)
            + (item.sourceAppBundleID ? item.sourceAppBundleID->size() : 0) + 3;
    }
    text_.reserve(length);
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
        for (qsizetype i = 0; i < field->size(); ++i)
            data[i] = foldedChar(data[i]);
    }
    text_.append(QChar(separator));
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
    const QChar first = foldedNeedle.front();
    const QStringView rest = foldedNeedle.sliced(1);
    const qsizetype last = all.size() - foldedNeedle.size();
    qsizetype row = 0;
    qsizetype from = 0;
    // The first character with the vectorised single-character search; only there the rest
    // is compared. Once a row matches, the search goes on at the next row.
    while (from <= last) {
        const qsizetype at = all.indexOf(first, from);
        if (at < 0 || at > last)
            break;
        if (all.sliced(at + 1, rest.size()) != rest) {
            from = at + 1;
            continue;
        }
        while (ends_.at(row) <= at)
            ++row;
        rows.append(row);
        from = ends_.at(row);
        if (++row == ends_.size())
            break;
    }
    return rows;
}

} // namespace qm
