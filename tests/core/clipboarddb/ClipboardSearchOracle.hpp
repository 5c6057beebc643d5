#pragma once

#include "core/Storage/ClipboardItem.hpp"
#include "core/Storage/JsonWriter.hpp"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <limits>

// Reference answers for clipboard search, worked out in plain C++ without SQL: a row
// matches when, with ASCII letters folded, its text, colour or source contains the
// query, or its stored file-URL JSON contains the query as that JSON would spell it.
// Shared by the unit tests and the fuzz target.
namespace qm::clipboardtest {

inline QByteArray asciiLower(QByteArray text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

inline QByteArray jsonStringBody(const QByteArray& utf8)
{
    const QByteArray quoted = JsonWriter::compact(nlohmann::json(utf8.toStdString()));
    return quoted.mid(1, quoted.size() - 2);
}

inline QByteArray storedFileURLs(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return {};
    nlohmann::json array = nlohmann::json::array();
    for (const QUrl& url : urls)
        array.push_back(url.toString(QUrl::FullyEncoded).toStdString());
    return JsonWriter::compact(array);
}

// Newest first; equal times by id, as the database orders them.
inline bool newerThan(const ClipboardItem& a, const ClipboardItem& b)
{
    if (a.createdAt != b.createdAt)
        return a.createdAt > b.createdAt;
    return a.id.toString(QUuid::WithoutBraces).toUpper() > b.id.toString(QUuid::WithoutBraces).toUpper();
}

inline QList<ClipboardItem> referenceSearch(QList<ClipboardItem> all, const QString& query, std::int64_t limit)
{
    const auto cap = static_cast<qsizetype>(std::clamp<std::int64_t>(limit, 0, std::numeric_limits<std::int32_t>::max()));
    const qsizetype nul = query.indexOf(QChar(u'\0'));
    const QString trimmed = (nul < 0 ? query : query.left(nul)).trimmed();

    std::stable_sort(all.begin(), all.end(), [&](const ClipboardItem& a, const ClipboardItem& b) {
        if (!trimmed.isEmpty() && a.isPinned != b.isPinned)
            return a.isPinned;
        return newerThan(a, b);
    });
    if (trimmed.isEmpty())
        return all.mid(0, cap);

    const QByteArray needle = asciiLower(trimmed.toUtf8());
    const QByteArray storedNeedle = asciiLower(jsonStringBody(trimmed.toUtf8()));
    const QByteArray encodedNeedle = asciiLower(jsonStringBody(QUrl::toPercentEncoding(trimmed, "!$&'()*+,;=:@/[]")));
    auto contains = [&](const std::optional<QString>& column) {
        return column && asciiLower(column->toUtf8()).contains(needle);
    };
    QList<ClipboardItem> found;
    for (const ClipboardItem& item : all) {
        const QByteArray files = asciiLower(storedFileURLs(item.fileURLs));
        if (contains(item.textContent) || contains(item.colorHex) || contains(item.sourceAppBundleID)
            || files.contains(storedNeedle) || files.contains(encodedNeedle)) {
            found.push_back(item);
        }
        if (found.size() >= cap)
            break;
    }
    return found;
}

} // namespace qm::clipboardtest
