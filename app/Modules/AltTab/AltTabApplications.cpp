#include "app/Modules/AltTab/AltTabApplications.hpp"

#include "core/Engines/DesktopEntryFinder.hpp"
#include "platform/DesktopEntry.hpp"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QIcon>

namespace qm {

namespace {

constexpr QStringView desktopSuffix = u".desktop";

QString idOf(const QString& fileName)
{
    return fileName.endsWith(desktopSuffix) ? fileName.chopped(desktopSuffix.size()) : fileName;
}

} // namespace

AltTabApplications::AltTabApplications(QStringList applicationFolders) : folders_(std::move(applicationFolders)) { }

namespace {

QHash<QString, QString> readStartupClasses(const QStringList& folders)
{
    QHash<QString, QString> classes;
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The id of a file in a subfolder joins the folders with "-".
            const QString id = idOf(QDir(folder).relativeFilePath(path).replace(QLatin1Char('/'), QLatin1Char('-')));
            const auto entry = DesktopEntry::load(path, id);
            if (!entry || !entry->isApplication()) {
                continue;
            }
            const QString startupClass = entry->value(QStringLiteral("StartupWMClass")).toLower();
            if (!startupClass.isEmpty() && !classes.contains(startupClass)) {
                classes.insert(startupClass, path);
            }
        }
    }
    return classes;
}

} // namespace

void AltTabApplications::prepare()
{
    if (!startupClasses_ && !pendingStartupClasses_.valid()) {
        pendingStartupClasses_ = std::async(std::launch::async, readStartupClasses, folders_);
    }
}

const QHash<QString, QString>& AltTabApplications::startupClasses()
{
    if (!startupClasses_) {
        startupClasses_ = pendingStartupClasses_.valid() ? pendingStartupClasses_.get() : readStartupClasses(folders_);
    }
    return *startupClasses_;
}

std::optional<QString> AltTabApplications::findEntryPath(const QString& wmInstance, const QString& wmClass)
{
    const DesktopEntryFinder finder(folders_);
    for (const QString& candidate : {wmClass, wmInstance}) {
        if (DesktopEntryFinder::isAcceptableName(candidate)) {
            if (const auto location = finder.find(candidate)) {
                return location->path;
            }
        }
    }
    const QHash<QString, QString>& classes = startupClasses();
    for (const QString& candidate : {wmClass, wmInstance}) {
        if (const auto it = classes.constFind(candidate.toLower()); !candidate.isEmpty() && it != classes.constEnd()) {
            return *it;
        }
    }
    return std::nullopt;
}

const AltTabApplication& AltTabApplications::resolve(const QString& wmInstance, const QString& wmClass)
{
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
    if (const auto path = findEntryPath(wmInstance, wmClass)) {
        if (const auto entry = DesktopEntry::load(*path, idOf(QFileInfo(*path).fileName()))) {
            application.id = entry->id;
            if (!entry->name().trimmed().isEmpty()) {
                application.name = entry->name().trimmed();
            }
            application.iconName = entry->value(QStringLiteral("Icon")).trimmed();
        }
    }
    return *applications_.insert(key, std::move(application));
}

QImage AltTabApplications::icon(const AltTabApplication& application, int edge)
{
    if (application.iconName.isEmpty() || edge <= 0) {
        return {};
    }
    const QString key = application.iconName + QLatin1Char('@') + QString::number(edge);
    if (const auto it = icons_.constFind(key); it != icons_.constEnd()) {
        return *it;
    }
    QImage image;
    if (QDir::isAbsolutePath(application.iconName)) {
        image = QImage(application.iconName);
        if (!image.isNull()) {
            image = image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    } else {
        image = QIcon::fromTheme(application.iconName).pixmap(edge, edge).toImage();
    }
    return *icons_.insert(key, image);
}

} // namespace qm
