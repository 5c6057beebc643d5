#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>
#include <variant>

namespace qm {

// An application with at least one window on the desktop.
struct RunningApplication {
    // The desktop-entry id: declared by the window (_GTK_APPLICATION_ID, else
    // _KDE_NET_WM_DESKTOP_FILE), else the installed entry its WM_CLASS names; else the
    // WM_CLASS class (the instance when there is no class).
    QString applicationID;
    QString name;   // the desktop entry's name, else the WM_CLASS class, else the id
    qint64 pid = 0; // 0 when the window does not say
    bool operator==(const RunningApplication&) const = default;
};

struct LaunchError {
    enum class Kind {
        notFound,      // no desktop entry with that id
        notLaunchable, // the entry has no usable Exec line, or is not an application
        launchFailed,  // the desktop or the process refused
    };
    Kind kind;
    QString message;
};

// Opening things the way the desktop does, and the applications that are running.
class DesktopLauncher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Web pages and other URLs in their default handler; nullopt on success.
    virtual std::optional<LaunchError> openURL(const QUrl& url) = 0;
    // A local file or folder in its default application.
    virtual std::optional<LaunchError> openFile(const QString& path) = 0;
    // An application by desktop-entry id ("org.gnome.Terminal" or with ".desktop").
    virtual std::optional<LaunchError> launchApplication(const QString& desktopEntryID) = 0;
    // The desktop-entry file of an installed application, if there is one.
    virtual std::optional<QString> applicationPath(const QString& desktopEntryID) const = 0;

    // One entry per application with a window, in the window manager's order.
    virtual QList<RunningApplication> runningApplications() const = 0;
    // The application of the active window (_NET_ACTIVE_WINDOW); nullopt when nothing
    // is active or the window names no application at all.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
};

} // namespace qm
