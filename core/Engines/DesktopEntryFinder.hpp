#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace qm {

struct DesktopEntryLocation {
    QString path; // the .desktop file
    QString id;   // its desktop-entry id ("org.gnome.Terminal.desktop")

    bool operator==(const DesktopEntryLocation&) const = default;
};

// Finds an installed application by name among the desktop entries of the XDG application
// folders. Folders are searched in the order given; an id found in an earlier folder hides
// the same id in later ones, as the XDG menu rules say.
class DesktopEntryFinder {
public:
    explicit DesktopEntryFinder(QStringList applicationFolders);

    // $XDG_DATA_HOME/applications (default ~/.local/share), then each absolute folder of
    // $XDG_DATA_DIRS (default /usr/local/share:/usr/share) with /applications appended.
    static QStringList defaultApplicationFolders();

    // A name is looked up only when it cannot lead outside the folders: not empty, no "/",
    // no "..", no NUL.
    static bool isAcceptableName(QStringView name);

    // `name` is matched, best first, against the entry id (name + ".desktop"), exactly and
    // then ignoring case, and then against the entry's Name=, exactly and then ignoring
    // case. Hidden entries and entries that are not applications never match.
    std::optional<DesktopEntryLocation> find(QStringView name) const;

    const QStringList& folders() const { return m_folders; }

private:
    QStringList m_folders;
};

} // namespace qm
