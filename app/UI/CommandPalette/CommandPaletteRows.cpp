#include "app/UI/CommandPalette/CommandPaletteRows.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/CommandPaletteSearch.hpp"
#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/UI/CommandPalette/PaletteMatcher.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleRegistry.hpp"

namespace qm::CommandPaletteRows {

namespace {

bool listed(const CommandPaletteItem& item, const PaletteMatcher& matcher)
{
    return matcher.queryIsEmpty() || matcher.matches(item.title) || matcher.matches(item.subtitle.value_or(QString()))
        || matcher.matchesAny(item.keywords);
}

std::vector<ModuleRuntimeProtocol*> enabledRuntimes(AppCoordinator& coordinator)
{
    std::vector<ModuleRuntimeProtocol*> runtimes;
    ModuleRegistry& registry = coordinator.moduleRegistry();
    for (const ModuleDescriptor& descriptor : registry.descriptors())
        if (registry.isEnabled(descriptor.id))
            runtimes.push_back(&coordinator.runtime(descriptor.id));
    return runtimes;
}

void appendMatching(QList<CommandPaletteItem>& rows, const QList<CommandPaletteItem>& items,
                    const PaletteMatcher& matcher)
{
    for (const CommandPaletteItem& item : items)
        if (listed(item, matcher))
            rows.append(item);
}

} // namespace

QList<CommandPaletteSearch*> activeSearches(AppCoordinator& coordinator, const QString& trimmedQuery)
{
    QList<CommandPaletteSearch*> searches;
    for (ModuleRuntimeProtocol* runtime : enabledRuntimes(coordinator))
        if (CommandPaletteSearch* search = runtime->commandPaletteSearch(); search && search->searches(trimmedQuery))
            searches.append(search);
    return searches;
}

CommandPaletteItem settingsRow(const LocalizationManager& texts, QPointer<AppCoordinator> coordinator)
{
    CommandPaletteItem row;
    row.id = settingsRowID;
    row.title = texts.string(QStringLiteral("ui.settings.title"));
    row.subtitle = texts.string(QStringLiteral("app.name"));
    row.sfSymbol = QStringLiteral("gearshape");
    row.moduleID = ModuleID::quicklink;
    row.badge = settingsShortcut;
    row.action = [coordinator] {
        if (coordinator)
            coordinator->openSettings(SettingsDestination::overview());
    };
    return row;
}

QList<CommandPaletteItem> build(AppCoordinator& coordinator, const QString& rawQuery, qsizetype* settledRows)
{
    const QString query = rawQuery.trimmed();
    const PaletteMatcher matcher(query);
    const std::vector<ModuleRuntimeProtocol*> runtimes = enabledRuntimes(coordinator);
    QList<CommandPaletteItem> rows;

    for (ModuleRuntimeProtocol* runtime : runtimes)
        appendMatching(rows, runtime->commandPaletteLeadingItems(query), matcher);
    for (ModuleRuntimeProtocol* runtime : runtimes)
        appendMatching(rows, runtime->commandPaletteItems(query), matcher);
    if (settledRows)
        *settledRows = rows.size();
    // The searches filter by their own rules.
    for (CommandPaletteSearch* search : activeSearches(coordinator, query)) {
        if (const auto found = search->results(query))
            rows.append(*found);
        else
            rows.append(search->interimResults(query));
    }

    const LocalizationManager& texts = coordinator.localization();
    const QString settingsTitle = texts.string(QStringLiteral("ui.settings.title"));
    if (matcher.queryIsEmpty()
        || matcher.matchesAny({QStringView(settingsTitle), u"preferences", u"settings", u"language", u"backup"}))
        rows.append(settingsRow(texts, QPointer<AppCoordinator>(&coordinator)));
    return rows;
}

} // namespace qm::CommandPaletteRows
