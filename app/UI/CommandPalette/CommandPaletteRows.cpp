/*
 * Assembles the palette's rows for a query from the enabled modules, their searches and the
 * settings entry. gather() trims the text, matches what offered() collects, then lets
 * appendAnswered() add rows that bypass that match. Since search answers can arrive later, the
 * count taken between the two steps marks where the list may still change.
 */
#include "app/UI/CommandPalette/CommandPaletteRows.hpp"

#include "app/App/AppCoordinator.hpp"
#include "app/App/CommandPaletteSearch.hpp"
#include "app/App/ModuleRuntimeProtocol.hpp"
#include "app/App/PaletteMatcher.hpp"
#include "core/I18n/LocalizationManager.hpp"
#include "core/Modules/ModuleRegistry.hpp"

namespace qm::CommandPaletteRows {

namespace {

std::vector<ModuleRuntimeProtocol*> enabledRuntimes(AppCoordinator& coordinator)
{
    std::vector<ModuleRuntimeProtocol*> runtimes;
    ModuleRegistry& registry = coordinator.moduleRegistry();
    for (const ModuleDescriptor& descriptor : registry.descriptors())
        if (registry.isEnabled(descriptor.id))
            runtimes.push_back(&coordinator.runtime(descriptor.id));
    return runtimes;
}

} // namespace

QList<CommandPaletteSearch*> activeSearches(AppCoordinator& coordinator, const QString& trimmedQuery)
{
    QList<CommandPaletteSearch*> searches;
    // The query is put to each search here, so a module without a search, or one that declines
    // this text, adds nothing.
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
    // The row may outlive the coordinator, so the action holds a guarded pointer and does nothing
    // once the coordinator is destroyed.
    row.action = [coordinator] {
        if (coordinator)
            coordinator->openSettings(SettingsDestination::overview());
    };
    return row;
}

CommandPaletteRowList offered(AppCoordinator& coordinator, const QString& trimmedQuery)
{
    const std::vector<ModuleRuntimeProtocol*> runtimes = enabledRuntimes(coordinator);
    CommandPaletteRowList rows;
    // Two passes keep all leading rows ahead of all ordinary ones: modules A and B give A leading,
    // B leading, A rows, B rows.
    for (ModuleRuntimeProtocol* runtime : runtimes)
        rows.append(runtime->commandPaletteLeadingRows(trimmedQuery));
    for (ModuleRuntimeProtocol* runtime : runtimes)
        rows.append(runtime->commandPaletteRows(trimmedQuery));
    return rows;
}

void appendAnswered(CommandPaletteRowList& rows, AppCoordinator& coordinator, const QString& trimmedQuery)
{
    // The searches filter by their own rules.
    for (CommandPaletteSearch* search : activeSearches(coordinator, trimmedQuery)) {
        // An empty answer still counts as an answer; interim rows stand in only while results()
        // returns no value.
        if (const auto answered = search->results(trimmedQuery))
            rows.append(CommandPaletteRowList(*answered));
        else
            rows.append(CommandPaletteRowList(search->interimResults(trimmedQuery)));
    }
    const LocalizationManager& texts = coordinator.localization();
    const QString settingsTitle = texts.string(QStringLiteral("ui.settings.title"));
    const PaletteMatcher matcher(trimmedQuery);
    // The settings entry is matched here because it joins after the general match. An empty query
    // lists it too, and the English keywords work beside the localized title.
    if (matcher.queryIsEmpty()
        || matcher.matchesAny({QStringView(settingsTitle), u"preferences", u"settings", u"language", u"backup"}))
        rows.append(settingsRow(texts, QPointer<AppCoordinator>(&coordinator)));
}

CommandPaletteRowList gather(AppCoordinator& coordinator, const QString& rawQuery, qsizetype* settledRows)
{
    const QString query = rawQuery.trimmed();
    CommandPaletteRowList rows = *offered(coordinator, query).matching(PaletteMatcher(query));
    // This must be read before the answers are appended. With 4 matched rows it is 4, so indexes 0
    // to 3 stay put while later rows, the settings entry included, may shift.
    if (settledRows)
        *settledRows = rows.size();
    appendAnswered(rows, coordinator, query);
    return rows;
}

QList<CommandPaletteItem> build(AppCoordinator& coordinator, const QString& query, qsizetype* settledRows)
{
    return gather(coordinator, query, settledRows).all();
}

} // namespace qm::CommandPaletteRows
