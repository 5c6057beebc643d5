/*
 * Chooses icons for application entries and for paths.
 */
#include "platform/DesktopIcons.hpp"

#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>

namespace qm::DesktopIcons {

QIcon application(const DesktopEntry& entry)
{
    // A path whose file is gone falls through to the theme lookups, ending at the generic icon.
    if (QDir::isAbsolutePath(entry.icon) && QFileInfo(entry.icon).isFile())
        return QIcon(entry.icon);
    if (!entry.icon.isEmpty() && QIcon::hasThemeIcon(entry.icon))
        return QIcon::fromTheme(entry.icon);
    return QIcon::fromTheme(QStringLiteral("application-x-executable"));
}

QIcon file(const QString& path)
{
    // Built on the first call and shared by later ones.
    static const QFileIconProvider provider;
    return provider.icon(QFileInfo(path));
}

} // namespace qm::DesktopIcons
