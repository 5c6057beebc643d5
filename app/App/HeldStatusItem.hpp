#pragma once

#include "app/App/StatusItem.hpp"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

class QSocketNotifier;

namespace qm {

struct HeldTrayIconMessage;
class QtStatusItem;

// The icon the launcher put up before Qt was loaded, held by its child process, which
// tells us of clicks and hovers over a socket. When that process goes, Qt's own tray icon
// takes its place at once.
class HeldStatusItem final : public StatusItem {
    Q_OBJECT

public:
    // Our end of the socket, from the variable the launcher set (which goes, so that no
    // process we start inherits it); nothing when there is none or it is no such socket.
    static std::unique_ptr<HeldStatusItem> fromEnvironment(QObject* parent = nullptr);

    // Takes `socket` over.
    explicit HeldStatusItem(int socket, QObject* parent = nullptr);
    ~HeldStatusItem() override;

    QRect geometry() const override;
    QSystemTrayIcon* trayIcon() const override;
    // False once Qt's own icon has replaced the held one.
    bool isHeld() const { return socket_ >= 0; }

private:
    void readMessages();
    void handle(const HeldTrayIconMessage& message);
    void holderGone();

    int socket_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QByteArray pending_;
    QRect geometry_;
    QTimer toolTipDelay_;
    QElapsedTimer lastPress_;
    int lastButton_ = 0;
    std::unique_ptr<QtStatusItem> replacement_;
};

} // namespace qm
