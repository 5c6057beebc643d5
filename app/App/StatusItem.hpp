#pragma once

#include <QObject>
#include <QRect>

class QSystemTrayIcon;

namespace qm {

// The program's own icon in the tray, whoever draws it: Qt's tray icon, or the one the
// launcher put up before Qt was loaded and a process of its own holds.
class StatusItem : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Where the icon is on the screen, for the popover to hang from; empty until known.
    virtual QRect geometry() const = 0;
    // Qt's tray icon when Qt draws the icon; nothing while another process holds it.
    virtual QSystemTrayIcon* trayIcon() const = 0;

signals:
    // A press of the left or the right button on the icon.
    void activated();
};

} // namespace qm
