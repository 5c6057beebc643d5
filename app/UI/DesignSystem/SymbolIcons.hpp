#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace qm {

// The freedesktop icon for a symbol name ("square.grid.2x2"), from the
// current icon theme with Adwaita as the fallback theme; unknown names get a neutral icon.
QIcon symbolIcon(const QString& symbolName);
// The themed icon names tried for a symbol, most specific first (empty when unknown).
QStringList symbolIconNames(const QString& symbolName);
// Every symbol name the table knows.
QStringList knownSymbolNames();
// The icon shown for a name the table does not know, or whose icons are all missing.
inline const QString neutralSymbolIconName = QStringLiteral("application-x-executable-symbolic");

} // namespace qm
