#pragma once

#include <QString>
#include <QUrl>
#include <cstdint>

namespace qm {

// What a quick link's target means. Every kind carries a URL; `query` belongs to searchURL
// (the text as the caller gave it, not encoded), `exists` to localFile and appBundle, and
// `desktopEntryId` to an application found in an application folder. The factories leave
// the fields of other kinds at their defaults, so equality compares kind by kind.
struct ResolvedQuickLink {
    enum class Kind : std::uint8_t {
        webURL,
        searchURL,
        localFile,
        appBundle
    };

    Kind kind = Kind::webURL;
    QUrl url;
    QString query;
    bool exists = false;
    QString desktopEntryId;

    static ResolvedQuickLink webURL(QUrl url);
    static ResolvedQuickLink searchURL(QUrl url, QString query);
    static ResolvedQuickLink localFile(QUrl url, bool exists);
    static ResolvedQuickLink appBundle(QUrl url, bool exists, QString desktopEntryId = {});

    bool operator==(const ResolvedQuickLink& other) const = default;
};

} // namespace qm
