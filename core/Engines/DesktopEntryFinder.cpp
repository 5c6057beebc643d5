/*
 * Finds an installed application by id or by displayed name in an ordered list of folders. Each
 * find() lists the folders anew, the earlier folder winning where an id repeats, then tries the
 * exact id, the id without regard to case and last the entry's name. Entry files are read only in
 * those passes, and an entry that is not launchable is never returned.
 */
#include "core/Engines/DesktopEntryFinder.hpp"

#include "core/Engines/DesktopEntryHeader.hpp"

#include <QDir>
#include <QDirIterator>
#include <QSet>
#include <utility>
#include <vector>

namespace qm {
namespace {

std::vector<DesktopEntryLocation> listEntries(const QStringList& folders)
{
    std::vector<DesktopEntryLocation> entries;
    QSet<QString> seenIds;
    for (const QString& folder : folders) {
        const QDir root(folder);
        QStringList paths;
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.append(it.next());
        // Directory iteration promises no order; sorting settles which file wins when two paths in
        // a folder give one id, such as a/b.desktop and a-b.desktop.
        paths.sort();
        for (QString& path : paths) {
            // The id keeps its .desktop suffix here, which is why find() adds one to the wanted
            // name.
            QString id = root.relativeFilePath(path);
            id.replace(u'/', u'-');
            if (seenIds.contains(id))
                continue;
            // Taken before the file is read, so an entry in an earlier folder hides later ones
            // with its id even when it is marked Hidden=true.
            seenIds.insert(id);
            entries.push_back({std::move(path), std::move(id)});
        }
    }
    return entries;
}

bool launchable(const DesktopEntryLocation& location)
{
    const auto entry = DesktopEntryHeader::read(location.path);
    return entry && entry->isLaunchableApplication();
}

} // namespace

DesktopEntryFinder::DesktopEntryFinder(QStringList applicationFolders) : m_folders(std::move(applicationFolders)) { }

QStringList DesktopEntryFinder::defaultApplicationFolders()
{
    QStringList folders;
    auto add = [&folders](const QString& dataFolder) {
        if (!QDir::isAbsolutePath(dataFolder))
            return; // the XDG rules say relative entries are ignored
        const QString folder = QDir::cleanPath(dataFolder + QStringLiteral("/applications"));
        if (!folders.contains(folder))
            folders.append(folder);
    };

    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // Covers an unset variable too, since an empty path is not absolute.
    if (!QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    // The user's folder goes first, so its entries override those of the system.
    add(dataHome);

    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(u':', Qt::SkipEmptyParts))
        add(dir);
    return folders;
}

bool DesktopEntryFinder::isAcceptableName(QStringView name)
{
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u"..") && !name.contains(QChar(0));
}

std::optional<DesktopEntryLocation> DesktopEntryFinder::find(QStringView name) const
{
    if (!isAcceptableName(name))
        return std::nullopt;
    const std::vector<DesktopEntryLocation> entries = listEntries(m_folders);
    const QString wantedId = name.toString() + QLatin1StringView(".desktop");

    // The exact pass covers every folder first, so an exact id in a later folder beats a caseless
    // match in an earlier one.
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (const DesktopEntryLocation& location : entries) {
            if (location.id.compare(wantedId, sensitivity) == 0 && launchable(location))
                return location;
        }
    }

    std::optional<DesktopEntryLocation> caselessByName;
    for (const DesktopEntryLocation& location : entries) {
        const auto entry = DesktopEntryHeader::read(location.path);
        if (!entry || !entry->isLaunchableApplication())
            continue;
        if (entry->name == name)
            return location;
        // Only remembered, since an exact name may still follow; the first such entry is kept.
        if (!caselessByName && entry->name.compare(name, Qt::CaseInsensitive) == 0)
            caselessByName = location;
    }
    return caselessByName;
}

} // namespace qm
