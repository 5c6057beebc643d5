#pragma once

#include "app/App/CommandPaletteItem.hpp"
#include "core/Storage/ClipboardItem.hpp"
#include "core/Storage/QuickLinkItem.hpp"

#include <QList>
#include <QPointer>
#include <QString>

namespace qm {

class AppCoordinator;
class LocalizationManager;

// The palette's rows for a query, from four sources in this order: the stored quick
// links, every enabled module's own rows (catalogue order), up to five clipboard matches
// and the settings entry. No ranking, no de-duplication.
namespace CommandPaletteRows {

inline constexpr int clipboardLimit = 5;
inline const QString settingsRowID = QStringLiteral("app.open.settings");

// Searches the clipboard history now.
QList<CommandPaletteItem> build(AppCoordinator& coordinator, const QString& query);
// With the history matches already found for the trimmed query.
QList<CommandPaletteItem> build(AppCoordinator& coordinator, const QString& query,
                                const QList<ClipboardItem>& clipboardMatches);
// Whether a (trimmed) query lists history rows: a typed query, the module enabled and a
// history database present.
bool searchesClipboard(AppCoordinator& coordinator, const QString& trimmedQuery);

// One row of each source; actions hold the coordinator weakly.
CommandPaletteItem quickLinkRow(const QuickLinkItem& item, QPointer<AppCoordinator> coordinator);
CommandPaletteItem clipboardRow(const ClipboardItem& item, const LocalizationManager& texts,
                                QPointer<AppCoordinator> coordinator);
CommandPaletteItem settingsRow(const LocalizationManager& texts, QPointer<AppCoordinator> coordinator);

// The text, else the colour, else the first file's name, else "Clipboard Item"; line
// feeds become spaces.
QString clipboardTitle(const ClipboardItem& item);
// A search template, or a target that takes a query: hidden once a query is typed.
bool isQueryTemplate(const QuickLinkItem& item);

} // namespace CommandPaletteRows
} // namespace qm
