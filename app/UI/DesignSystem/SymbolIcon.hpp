#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace qm {

// The documents name icons by their symbol names ("checkmark.circle"); this is the one
// table from those names to freedesktop icon names (Adwaita as the fallback theme).
namespace SymbolIcon {

// The freedesktop name for a symbol name; an empty text for unknown names.
QString themeName(const QString& symbolName);
// The themed icon; unknown names and missing themes give a neutral icon.
QIcon icon(const QString& symbolName);
// The icon drawn in one colour at a size in device-independent pixels.
QPixmap tinted(const QString& symbolName, qreal size, const QColor& color, qreal devicePixelRatio = 1.0);

} // namespace SymbolIcon
} // namespace qm
