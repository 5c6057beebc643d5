#pragma once

#include "core/Engines/DesktopEntry.hpp"

#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace qm {

// Every request names the window it is made from (none: a window of its own). The dialog
// belongs to that window: it opens in front of it, also when the window is kept above
// the others, and the window stays where it was, in front of everything else.
struct SaveFileRequest {
    QString title;
    QString directory;       // where the dialog starts; empty = home
    QString suggestedName;   // file name proposed in the name field
    QStringList nameFilters; // e.g. "JSON (*.json)"
    QString requiredSuffix;  // e.g. "png": added to a name that does not end in it
    QWidget* owner = nullptr;

    // `path` as it is written: with ".<requiredSuffix>" added unless it ends in it
    // already, in any letter case.
    QString withRequiredSuffix(const QString& path) const;
};

// Where a save dialog for that kind of file starts: the user's folder of the kind (XDG
// user dirs) when it exists, else home.
QString saveFolderFor(QStandardPaths::StandardLocation kind);

struct OpenFileRequest {
    QString title;
    QString directory; // empty = home
    QStringList nameFilters;
    QStringList places; // folders offered beside the files for a quick jump
    QWidget* owner = nullptr;
};

struct OpenItemsRequest {
    QString title;
    QString directory; // empty = home
    QWidget* owner = nullptr;
};

struct ApplicationChoiceRequest {
    QString title;
    QList<DesktopEntry> applications; // the choices, in the order shown
    bool allowsMultipleSelection = false;
    QWidget* owner = nullptr;
};

// The desktop's save and open dialogs, run modally. nullopt when the user cancels. A save
// location is a regular file, new or to be replaced, in a folder that takes new files; it
// ends in the request's required suffix, and the question about replacing a file is asked
// about that name.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    virtual std::optional<QString> chooseSaveLocation(const SaveFileRequest& request) = 0;
    virtual std::optional<QString> chooseFileToOpen(const OpenFileRequest& request) = 0;
    // Any number of existing files and folders at once; never an empty list.
    virtual std::optional<QStringList> chooseItemsToOpen(const OpenItemsRequest& request) = 0;
    // One or more existing files.
    virtual std::optional<QStringList> chooseFilesToOpen(const OpenFileRequest& request) = 0;
    virtual std::optional<QString> chooseFolder(const OpenFileRequest& request) = 0;
    // Installed applications by their desktop entries; the chosen entries' ids.
    virtual std::optional<QStringList> chooseApplications(const ApplicationChoiceRequest& request) = 0;
};

} // namespace qm
