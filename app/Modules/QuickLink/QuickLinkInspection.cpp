/*
 * Works out how a link looks in a list by resolving its target and choosing icon, symbol and marks
 * from the kind of result. QuickLinkInspector keeps those results by link ID, and inspects a link
 * again when a field that the result depends on has changed.
 */
#include "app/Modules/QuickLink/QuickLinkInspection.hpp"

#include "core/Engines/QuickLinkResolver.hpp"
#include "platform/DesktopIcons.hpp"

namespace qm {

namespace {

const QString missingTargetSymbol = QStringLiteral("exclamationmark.triangle");

QString orDefault(const QString& iconName, const char* fallback)
{
    return iconName.isEmpty() ? QString::fromLatin1(fallback) : iconName;
}

// Without an entry ID the desktop entry is read from the file itself, otherwise it comes from the
// index. If neither gives an entry, the plain file icon is used.
QIcon applicationIcon(const ResolvedQuickLink& link, const QuickLinkResolver& resolver)
{
    const auto entry = link.desktopEntryId.isEmpty() ? DesktopEntry::read(link.url.toLocalFile())
                                                     : resolver.applications().entry(link.desktopEntryId);
    return entry ? DesktopIcons::application(*entry) : DesktopIcons::file(link.url.toLocalFile());
}

} // namespace

bool isSearchTemplate(const QuickLinkItem& item)
{
    return item.isSearchTemplate || item.target.contains(QLatin1String("{query}"));
}

QuickLinkVisualMetadata inspectQuickLink(const QuickLinkItem& item, const QuickLinkResolver& resolver)
{
    const bool parameterized = isSearchTemplate(item);
    const auto link =
        resolver.resolveRaw(item.target, parameterized ? std::optional(QStringLiteral("query")) : std::nullopt);
    QuickLinkVisualMetadata m;
    m.subtitle = item.target;
    // A target that cannot be resolved has no kind, so it is marked broken here, before the switch
    // reads the link.
    if (!link) {
        m.sfSymbol = missingTargetSymbol;
        m.isBroken = true;
        m.isParameterized = parameterized;
        return m;
    }
    switch (link->kind) {
    case ResolvedQuickLink::Kind::webURL:
        m.sfSymbol = orDefault(item.iconName, "link");
        m.isParameterized = parameterized;
        break;
    case ResolvedQuickLink::Kind::searchURL:
        m.sfSymbol = orDefault(item.iconName, "magnifyingglass");
        m.isParameterized = true;
        break;
    // Local targets ignore the stored icon name: the symbol shows whether the file exists, and
    // fileIcon is filled only if it does.
    case ResolvedQuickLink::Kind::localFile:
        m.isBroken = !link->exists;
        m.sfSymbol = link->exists ? QStringLiteral("doc") : missingTargetSymbol;
        if (link->exists)
            m.fileIcon = DesktopIcons::file(link->url.toLocalFile());
        break;
    case ResolvedQuickLink::Kind::appBundle:
        m.isBroken = !link->exists;
        m.sfSymbol = link->exists ? QStringLiteral("app") : missingTargetSymbol;
        m.subtitle = link->url.toLocalFile();
        if (link->exists)
            m.fileIcon = applicationIcon(*link, resolver);
        break;
    }
    return m;
}

const QuickLinkVisualMetadata& QuickLinkInspector::metadata(const QuickLinkItem& item)
{
    auto it = cache_.find(item.id);
    const bool isTemplate = isSearchTemplate(item);
    // A changed title needs no new inspection, as the metadata does not contain it. The returned
    // reference points into the cache, so use it before the next call to metadata() or clear().
    if (it == cache_.end() || it->target != item.target || it->iconName != item.iconName
        || it->isSearchTemplate != isTemplate) {
        it = cache_.insert(item.id, Entry{item.target, item.iconName, isTemplate, inspectQuickLink(item, resolver_)});
    }
    return it->metadata;
}

} // namespace qm
