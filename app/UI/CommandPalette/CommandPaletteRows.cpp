#include "app/UI/CommandPalette/CommandPaletteRows.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/UI/CommandPalette/PaletteMatcher.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleRegistry.hpp"
#include "core/Storage/ClipboardDB.hpp"

namespace qm::CommandPaletteRows {

namespace {

QString canonicalUuid(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QString lastPathComponent(const QUrl& url)
{
    QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path == QLatin1String("/"))
        return path;
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

void appendQuickLinks(QList<CommandPaletteItem>& rows, AppCoordinator& coordinator, const PaletteMatcher& matcher)
{
    const QPointer<AppCoordinator> weak(&coordinator);
    for (const QuickLinkItem& item : coordinator.pinnedQuickLinks()) {
        if (!matcher.queryIsEmpty()) {
            if (isQueryTemplate(item))
                continue;
            if (!matcher.matchesAny({item.title, item.category, item.target}))
                continue;
        }
        rows.append(quickLinkRow(item, weak));
    }
}

void appendModuleRows(QList<CommandPaletteItem>& rows, AppCoordinator& coordinator, const QString& query,
                      const PaletteMatcher& matcher)
{
    ModuleRegistry& registry = coordinator.moduleRegistry();
    for (const ModuleDescriptor& descriptor : registry.descriptors()) {
        if (!registry.isEnabled(descriptor.id))
            continue;
        const QList<CommandPaletteItem> items = coordinator.runtime(descriptor.id).commandPaletteItems(query);
        for (const CommandPaletteItem& item : items) {
            if (!matcher.queryIsEmpty()) {
                if (!matcher.matches(item.title) && !matcher.matches(item.subtitle.value_or(QString()))
                    && !matcher.matchesAny(item.keywords))
                    continue;
            }
            rows.append(item);
        }
    }
}

void appendClipboardRows(QList<CommandPaletteItem>& rows, AppCoordinator& coordinator,
                         const QList<ClipboardItem>& matches)
{
    const QPointer<AppCoordinator> weak(&coordinator);
    for (qsizetype i = 0; i < std::min<qsizetype>(matches.size(), clipboardLimit); ++i)
        rows.append(clipboardRow(matches.at(i), coordinator.localization(), weak));
}

QList<CommandPaletteItem> gather(AppCoordinator& coordinator, const QString& rawQuery,
                                 const std::function<QList<ClipboardItem>(const QString&)>& clipboardMatches)
{
    const QString query = rawQuery.trimmed();
    const PaletteMatcher matcher(query);
    QList<CommandPaletteItem> rows;

    if (coordinator.moduleRegistry().isEnabled(ModuleID::quicklink))
        appendQuickLinks(rows, coordinator, matcher);
    appendModuleRows(rows, coordinator, query, matcher);
    if (searchesClipboard(coordinator, query))
        appendClipboardRows(rows, coordinator, clipboardMatches(query));

    const LocalizationManager& texts = coordinator.localization();
    const QString settingsTitle = texts.string(QStringLiteral("ui.settings.title"));
    if (matcher.queryIsEmpty()
        || matcher.matchesAny({QStringView(settingsTitle), u"preferences", u"settings", u"language", u"backup"}))
        rows.append(settingsRow(texts, QPointer<AppCoordinator>(&coordinator)));
    return rows;
}

} // namespace

bool isQueryTemplate(const QuickLinkItem& item)
{
    return item.isSearchTemplate || item.target.contains(QLatin1String("{query}"));
}

QString clipboardTitle(const ClipboardItem& item)
{
    QString title;
    if (item.textContent)
        title = *item.textContent;
    else if (item.colorHex)
        title = *item.colorHex;
    else if (!item.fileURLs.isEmpty())
        title = lastPathComponent(item.fileURLs.first());
    else
        title = QStringLiteral("Clipboard Item");
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return title;
}

CommandPaletteItem quickLinkRow(const QuickLinkItem& item, QPointer<AppCoordinator> coordinator)
{
    CommandPaletteItem row;
    row.id = QStringLiteral("quicklink.") + canonicalUuid(item.id);
    row.title = item.title;
    row.subtitle = item.target;
    row.sfSymbol = item.iconName;
    row.moduleID = ModuleID::quicklink;
    // A set shortcut, even an empty one, wins over the category.
    row.badge = item.hotkey.has_value() ? *item.hotkey : item.category;
    row.keywords = QStringList{item.category};
    row.action = [coordinator, item] {
        if (coordinator)
            coordinator->launchQuickLink(item, std::nullopt);
    };
    return row;
}

CommandPaletteItem clipboardRow(const ClipboardItem& item, const LocalizationManager& texts,
                                QPointer<AppCoordinator> coordinator)
{
    CommandPaletteItem row;
    row.id = QStringLiteral("clip.") + canonicalUuid(item.id);
    row.title = clipboardTitle(item);
    row.subtitle = texts.string(QStringLiteral("module.clipboard.title"));
    row.sfSymbol = QStringLiteral("doc.on.clipboard");
    row.moduleID = ModuleID::clipboard;
    if (item.isPinned)
        row.badge = QStringLiteral("Pinned");
    row.action = [coordinator, item] {
        if (coordinator)
            coordinator->pasteClipboardItem(item);
    };
    return row;
}

CommandPaletteItem settingsRow(const LocalizationManager& texts, QPointer<AppCoordinator> coordinator)
{
    CommandPaletteItem row;
    row.id = settingsRowID;
    row.title = texts.string(QStringLiteral("ui.settings.title"));
    row.subtitle = texts.string(QStringLiteral("app.name"));
    row.sfSymbol = QStringLiteral("gearshape");
    row.moduleID = ModuleID::quicklink;
    row.badge = QStringLiteral("⌘,");
    row.action = [coordinator] {
        if (coordinator)
            coordinator->openSettings(SettingsDestination::overview());
    };
    return row;
}

bool searchesClipboard(AppCoordinator& coordinator, const QString& trimmedQuery)
{
    return !trimmedQuery.isEmpty() && coordinator.moduleRegistry().isEnabled(ModuleID::clipboard)
        && coordinator.clipboardDB() != nullptr;
}

QList<CommandPaletteItem> build(AppCoordinator& coordinator, const QString& query)
{
    return gather(coordinator, query, [&coordinator](const QString& trimmed) {
        auto found = coordinator.clipboardDB()->search(trimmed, clipboardLimit);
        return found.ok() ? found.value() : QList<ClipboardItem>(); // a failed search lists nothing
    });
}

QList<CommandPaletteItem> build(AppCoordinator& coordinator, const QString& query,
                                const QList<ClipboardItem>& clipboardMatches)
{
    return gather(coordinator, query, [&clipboardMatches](const QString&) { return clipboardMatches; });
}

} // namespace qm::CommandPaletteRows
