#pragma once

#include <QString>

namespace qm::AppShellIDs {

// The hot key that opens the command palette; the module whose shortcut it is
// registers its hot key under this id.
inline const QString commandPaletteHotkey = QStringLiteral("global.commandPalette");

} // namespace qm::AppShellIDs
