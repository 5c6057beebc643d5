#pragma once

#include <QIcon>
#include <QString>

namespace qm {

// The freedesktop icon for a symbol name of the documents ("square.grid.2x2"), from the
// current icon theme with Adwaita's names as fallbacks; unknown names get a neutral icon.
QIcon symbolIcon(const QString& symbolName);
// The themed icon names tried for a symbol, most specific first (empty when unknown).
QStringList symbolIconNames(const QString& symbolName);

} // namespace qm
