#pragma once

#include "core/Engines/DesktopEntry.hpp"

#include <QIcon>
#include <QString>

namespace qm::DesktopIcons {

// The icon of an application from its entry's Icon= (a theme name or a file), else the
// theme's generic application icon.
QIcon application(const DesktopEntry& entry);
// The icon the desktop shows for a file or folder, by its type.
QIcon file(const QString& path);

} // namespace qm::DesktopIcons
