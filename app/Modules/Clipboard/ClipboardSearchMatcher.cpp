#include "app/Modules/Clipboard/ClipboardSearchMatcher.hpp"

#include "app/Modules/Clipboard/ClipboardSearchIndex.hpp"
#include "app/Modules/Clipboard/ClipboardTextDigests.hpp"
#include "core/Storage/ClipboardSearchQuery.hpp"

#include <algorithm>
#include <iterator>

namespace qm {

namespace {

char16_t asciiLower(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'A' && u <= u'Z' ? static_cast<char16_t>(u - u'A' + u'a') : u;
}

// The text a LIKE pattern of ClipboardSearchQuery stands for: "%" at both ends, and a
// backslash before every "\", "%" and "_".
QByteArray likeText(const QByteArray& pattern)
{
    QByteArray text;
    for (qsizetype i = 1; i + 1 < pattern.size(); ++i) {
        if (pattern[i] == '\\' && i + 2 < pattern.size())
            ++i;
        text += pattern[i];
    }
    return text;
}

template <typename View> bool matchesAt(View haystack, qsizetype at, View needle)
{
    for (qsizetype j = 1; j < needle.size(); ++j)
        if (asciiLower(haystack[at + j]) != asciiLower(needle[j]))
            return false;
    return true;
}

} // namespace

ClipboardSearchMatcher::ClipboardSearchMatcher(const QString& query)
{
    const ClipboardSearchQuery search = ClipboardSearchQuery::make(query);
    needle_ = QString::fromUtf8(search.text);
    if (needle_.isEmpty())
        return;
    // Lower-case once: the byte search folds only the text's letters.
    storedURLNeedle_ = likeText(search.storedURLPattern).toLower();
    encodedURLNeedle_ = likeText(search.encodedURLPattern).toLower();
    urlNeedle_ = search.text.toLower();
    encodedNeedle_ = search.encodedText.toLower();
}

bool ClipboardSearchMatcher::containsFolded(QStringView haystack, QStringView needle)
{
    if (needle.isEmpty())
        return true;
    // The first character is looked for with the fast single-character search, in one
    // case and then in the other only before the first find; only those places are
    // compared in full.
    const QChar lower(asciiLower(needle.front()));
    const QChar upper = lower.unicode() >= 'a' && lower.unicode() <= 'z' ? QChar(lower.unicode() - 'a' + 'A') : lower;
    const qsizetype last = haystack.size() - needle.size();
    qsizetype from = 0;
    while (from <= last) {
        qsizetype at = haystack.indexOf(lower, from);
        const qsizetype end = at < 0 ? haystack.size() : at;
        if (upper != lower) {
            const qsizetype other = haystack.sliced(from, end - from).indexOf(upper);
            if (other >= 0)
                at = from + other;
        }
        if (at < 0 || at > last)
            return false;
        if (matchesAt(haystack, at, needle))
            return true;
        from = at + 1;
    }
    return false;
}

bool ClipboardSearchMatcher::matches(const ClipboardItem& item, const ClipboardTextDigests* digests) const
{
    if (needle_.isEmpty())
        return true;
    if (item.textContent && textMayMatch(item, digests)
        && containsFolded(QStringView(*item.textContent), QStringView(needle_)))
        return true;
    for (const auto* field : {&item.colorHex, &item.sourceAppBundleID})
        if (*field && containsFolded(QStringView(**field), QStringView(needle_)))
            return true;
    return !item.fileURLs.isEmpty() && fileListMatches(item.fileURLs);
}

bool ClipboardSearchMatcher::fileListMatches(const FileURLList& urls) const
{
    // The database looks for the JSON-escaped query in the stored list, a JSON array of
    // the URLs' texts. Those hold no quote, backslash or control character, and JSON
    // writes each "/" of them as "\/", the query's too: so the query is in the array just
    // when it is in one text as it stands, or is one of the array's own "[", "]" or, between
    // two texts, ",". Nothing of a hundred thousand URLs is written out for a search.
    const std::pair<const QByteArray&, const QByteArray&> forms[] = {{storedURLNeedle_, urlNeedle_},
                                                                     {encodedURLNeedle_, encodedNeedle_}};
    for (const auto& [stored, plain] : forms) {
        if (stored == "[" || stored == "]" || (stored == "," && urls.size() > 1))
            return true;
        // No text holds a line feed.
        if (!plain.contains('\n') && urls.anyContains(plain))
            return true;
    }
    return false;
}

QList<qsizetype> ClipboardSearchMatcher::matchingRows(const QList<ClipboardItem>& items,
                                                     const ClipboardSearchIndex& index,
                                                     const QList<qsizetype>* candidates,
                                                     const ClipboardTextDigests* digests) const
{
    const QString folded = ClipboardSearchIndex::folded(needle_);
    if (needle_.isEmpty() || !ClipboardSearchIndex::canFind(folded))
        return matchingOneByOne(items, candidates, digests);
    // Whatever the index finds lies among the candidates: a narrower query matches less.
    const QList<qsizetype> found = index.find(folded);
    QList<qsizetype> others;
    const QList<qsizetype>& listed = index.otherRows();
    if (candidates) {
        std::set_intersection(listed.begin(), listed.end(), candidates->begin(), candidates->end(),
                              std::back_inserter(others));
    } else {
        others = listed;
    }
    others.removeIf([&](qsizetype row) { return !matches(items.at(row), digests); });
    QList<qsizetype> rows;
    rows.reserve(found.size() + others.size());
    std::set_union(found.begin(), found.end(), others.begin(), others.end(), std::back_inserter(rows));
    return rows;
}

QList<qsizetype> ClipboardSearchMatcher::matchingOneByOne(const QList<ClipboardItem>& items,
                                                         const QList<qsizetype>* candidates,
                                                         const ClipboardTextDigests* digests) const
{
    QList<qsizetype> rows;
    auto consider = [&](qsizetype row) {
        if (matches(items.at(row), digests))
            rows.append(row);
    };
    if (candidates) {
        for (qsizetype row : *candidates)
            consider(row);
    } else {
        for (qsizetype row = 0; row < items.size(); ++row)
            consider(row);
    }
    return rows;
}

bool ClipboardSearchMatcher::textMayMatch(const ClipboardItem& item, const ClipboardTextDigests* digests) const
{
    if (!digests || needle_.size() < 2 || item.textContent->size() < ClipboardTextDigests::minimumLength)
        return true;
    const auto digest = digests->find(item.contentHash);
    return !digest || digest->mayContain(needle_);
}

bool ClipboardSearchMatcher::narrows(const ClipboardSearchMatcher& broader) const
{
    return !broader.isBlank() && containsFolded(QStringView(needle_), QStringView(broader.needle_));
}

} // namespace qm
