/*
 * Maps a window's WM_CLASS pair to an application id, name and icon name, and turns icon names
 * into images. resolve() asks findEntry() for an installed desktop entry and falls back to the
 * class text; icon() then loads what the entry named. Both keep their answers in hashes, so
 * repeated windows cost one lookup.
 */
#include "app/Modules/AltTab/AltTabApplications.hpp"

#include "core/Engines/DesktopEntryIndex.hpp"

#include <QDir>
#include <QIcon>

namespace qm {

AltTabApplications::AltTabApplications(std::shared_ptr<const DesktopEntryIndex> applications)
    : index_(std::move(applications))
{ }

AltTabApplications::AltTabApplications(QStringList applicationFolders)
    : AltTabApplications(std::make_shared<DesktopEntryIndex>(std::move(applicationFolders)))
{ }

std::optional<DesktopEntry> AltTabApplications::findEntry(const QString& wmInstance, const QString& wmClass) const
{
    // The class is tried before the instance, and both go through the id and name lookup before
    // StartupWMClass is consulted at all.
    for (const QString& candidate : {wmClass, wmInstance}) {
        if (auto entry = index_->findApplication(candidate))
            return entry;
    }
    for (const QString& candidate : {wmClass, wmInstance}) {
        if (auto entry = index_->findByStartupWMClass(candidate))
            return entry;
    }
    return std::nullopt;
}

AltTabApplication AltTabApplications::resolve(const QString& wmInstance, const QString& wmClass)
{
    // The newline keeps pairs apart: "a" with "bc" and "ab" with "c" would share a key if simply
    // joined.
    const QString key = wmInstance + QLatin1Char('\n') + wmClass;
    if (const auto it = applications_.constFind(key); it != applications_.constEnd()) {
        return *it;
    }
    AltTabApplication application;
    if (!wmClass.isEmpty()) {
        application.id = wmClass;
        application.name = wmClass;
    } else if (!wmInstance.isEmpty()) {
        application.id = wmInstance;
        application.name = wmInstance;
    }
    if (const auto entry = findEntry(wmInstance, wmClass)) {
        application.id = entry->id;
        // An entry with a blank name still supplies id and icon; the name then stays the class or
        // instance.
        if (!entry->name.trimmed().isEmpty()) {
            application.name = entry->name.trimmed();
        }
        application.iconName = entry->icon.trimmed();
    }
    return *applications_.insert(key, std::move(application));
}

QImage AltTabApplications::icon(const QString& iconName, int edge)
{
    if (iconName.isEmpty() || edge <= 0) {
        return {};
    }
    const QString key = iconName + QLatin1Char('@') + QString::number(edge);
    if (const auto it = icons_.constFind(key); it != icons_.constEnd()) {
        return *it;
    }
    QImage image;
    if (QDir::isAbsolutePath(iconName)) {
        image = QImage(iconName);
        if (!image.isNull()) {
            image = image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    } else {
        image = QIcon::fromTheme(iconName).pixmap(edge, edge).toImage();
    }
    // Null images are stored too, so a missing icon is not searched for again.
    return *icons_.insert(key, image);
}

} // namespace qm
