/*
 * Supplies a runtime's default answers: the palette's row-list calls forward to the item-list
 * virtuals, so a module that overrides only the item lists still hands over its rows, and
 * hotkeyID() is built from the runtime's own moduleID().
 */
#include "app/App/ModuleRuntimeProtocol.hpp"

#include <QWidget>

namespace qm {

QString ModuleRuntimeProtocol::defaultHotkeyID(ModuleID id) { return QStringLiteral("module.") + rawValue(id); }

QString ModuleRuntimeProtocol::hotkeyID() const { return defaultHotkeyID(moduleID()); }

QList<CommandPaletteItem> ModuleRuntimeProtocol::commandPaletteLeadingItems(const QString&) { return {}; }

CommandPaletteRowList ModuleRuntimeProtocol::commandPaletteRows(const QString& query)
{
    return commandPaletteItems(query);
}

CommandPaletteRowList ModuleRuntimeProtocol::commandPaletteLeadingRows(const QString& query)
{
    return commandPaletteLeadingItems(query);
}

std::unique_ptr<QWidget> ModuleRuntimeProtocol::makeControlCenterSection(ControlCenterSlot) { return nullptr; }

} // namespace qm
