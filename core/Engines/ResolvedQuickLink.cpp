/*
 * Each factory fills the struct by position, so its braces must follow the order kind, url, query,
 * exists, desktopEntryId; fields foreign to the kind are passed empty or false.
 */
#include "core/Engines/ResolvedQuickLink.hpp"

#include <utility>

namespace qm {

ResolvedQuickLink ResolvedQuickLink::webURL(QUrl url) { return {Kind::webURL, std::move(url), {}, false, {}}; }

ResolvedQuickLink ResolvedQuickLink::searchURL(QUrl url, QString query)
{
    return {Kind::searchURL, std::move(url), std::move(query), false, {}};
}

ResolvedQuickLink ResolvedQuickLink::localFile(QUrl url, bool exists)
{
    return {Kind::localFile, std::move(url), {}, exists, {}};
}

ResolvedQuickLink ResolvedQuickLink::appBundle(QUrl url, bool exists, QString desktopEntryId)
{
    return {Kind::appBundle, std::move(url), {}, exists, std::move(desktopEntryId)};
}

} // namespace qm
