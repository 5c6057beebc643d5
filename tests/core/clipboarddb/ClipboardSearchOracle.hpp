#pragma once

#include "core/Storage/ClipboardItem.hpp"
#include "core/Storage/JsonWriter.hpp"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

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

inline QByteArray storedFileURLs(const FileURLList& urls)
{
    if (urls.isEmpty())
        return {};
    nlohmann::json array = nlohmann::json::array();
    for (const QUrl& url : urls.toList())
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

// Built once over a whole history, then asked any number of queries.
class SearchOracle {
public:
    explicit SearchOracle(QList<ClipboardItem> items)
    {
        std::stable_sort(items.begin(), items.end(), newerThan);
        newestFirst_ = items;
        std::stable_sort(items.begin(), items.end(),
                         [](const ClipboardItem& a, const ClipboardItem& b) { return a.isPinned && !b.isPinned; });
        for (const ClipboardItem& item : items) {
            QByteArrayList texts;
            for (const auto* field : {&item.textContent, &item.colorHex, &item.sourceAppBundleID}) {
                if (*field)
                    texts.push_back(asciiLower((*field)->toUtf8()));
            }
            pinnedFirst_.push_back({item, texts, asciiLower(storedFileURLs(item.fileURLs))});
        }
    }

    QList<ClipboardItem> search(const QString& query, std::int64_t limit) const
    {
        const auto cap =
            static_cast<qsizetype>(std::clamp<std::int64_t>(limit, 0, std::numeric_limits<std::int32_t>::max()));
        const qsizetype nul = query.indexOf(QChar(u'\0'));
        const QString trimmed = (nul < 0 ? query : query.left(nul)).trimmed();
        if (trimmed.isEmpty())
            return newestFirst_.mid(0, cap);

        const QByteArray needle = asciiLower(trimmed.toUtf8());
        const QByteArray storedNeedle = asciiLower(jsonStringBody(trimmed.toUtf8()));
        const QByteArray encodedNeedle =
            asciiLower(jsonStringBody(QUrl::toPercentEncoding(trimmed, "!$&'()*+,;=:@/[]")));
        QList<ClipboardItem> found;
        for (const Entry& entry : pinnedFirst_) {
            if (found.size() >= cap)
                break;
            const bool inText = std::any_of(entry.texts.begin(), entry.texts.end(),
                                            [&](const QByteArray& text) { return text.contains(needle); });
            if (inText || entry.files.contains(storedNeedle) || entry.files.contains(encodedNeedle))
                found.push_back(entry.item);
        }
        return found;
    }

private:
    struct Entry {
        ClipboardItem item;
        QByteArrayList texts; // text, colour and source, ASCII letters folded
        QByteArray files;     // the stored file-URL JSON, folded likewise
    };
    QList<ClipboardItem> newestFirst_;
    QList<Entry> pinnedFirst_;
};

} // namespace qm::clipboardtest
