#pragma once

#include "app/App/CommandPaletteItem.hpp"
#include "app/App/CommandPaletteRowList.hpp"

#include <QList>
#include <QPointer>
#include <QString>

namespace qm {

class AppCoordinator;
class CommandPaletteSearch;
class LocalizationManager;

// The palette's rows for a query, from four sources in this order: every enabled
// module's leading rows (the stored quick links), every enabled module's own rows
// (catalogue order), the rows of the enabled modules' searches that have answered (the
// clipboard history), and the settings entry. No ranking, no de-duplication.
namespace CommandPaletteRows {

inline const QString settingsRowID = QStringLiteral("app.open.settings");
// Ctrl+, opens the settings from the palette, as in other Linux applications.
inline const QString settingsShortcut = QStringLiteral("⌃,");

// The first two sources for the trimmed query, before the palette's match: the rows that
// CommandPaletteRowList::matching() then looks through. Nothing here looks at a whole list.
CommandPaletteRowList offered(AppCoordinator& coordinator, const QString& trimmedQuery);
// Appends the last two sources to the matched rows: the searches' answers as they stand
// (`results()`, else `interimResults()`) and the settings entry when it is listed.
void appendAnswered(CommandPaletteRowList& rows, AppCoordinator& coordinator, const QString& trimmedQuery);
// All four, matched here on the calling thread. `settledRows`, when given, receives how
// many rows come before every search's rows: those no answer can move. The rows are
// matched by their texts and made only when asked for.
CommandPaletteRowList gather(AppCoordinator& coordinator, const QString& query, qsizetype* settledRows = nullptr);
// The same rows, each one built.
QList<CommandPaletteItem> build(AppCoordinator& coordinator, const QString& query, qsizetype* settledRows = nullptr);
// The searches of the enabled modules that list rows for this (trimmed) query.
QList<CommandPaletteSearch*> activeSearches(AppCoordinator& coordinator, const QString& trimmedQuery);

CommandPaletteItem settingsRow(const LocalizationManager& texts, QPointer<AppCoordinator> coordinator);

} // namespace CommandPaletteRows
} // namespace qm
