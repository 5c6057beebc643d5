#pragma once

// A file manager on the test desktop's session bus, as far as the freedesktop interface
// goes: it owns org.freedesktop.FileManager1 and writes down what ShowItems is asked to
// show. While it lives, this process answers for the name.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>

namespace qm::e2e {

class FileManagerOnTheBus final : public QDBusVirtualObject {
public:
    static inline const QString service = QStringLiteral("org.freedesktop.FileManager1");
    static inline const QString path = QStringLiteral("/org/freedesktop/FileManager1");

    FileManagerOnTheBus()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        registered_ = bus.registerVirtualObject(path, this) && bus.registerService(service);
    }
    ~FileManagerOnTheBus() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(service);
        bus.unregisterObject(path);
    }
    FileManagerOnTheBus(const FileManagerOnTheBus&) = delete;
    FileManagerOnTheBus& operator=(const FileManagerOnTheBus&) = delete;

    bool isRegistered() const { return registered_; }
    // The URIs of every ShowItems call, in order.
    const QList<QStringList>& shownItems() const { return shown_; }

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"org.freedesktop.FileManager1\">"
                              "<method name=\"ShowItems\"><arg type=\"as\" direction=\"in\"/>"
                              "<arg type=\"s\" direction=\"in\"/></method></interface>");
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QStringLiteral("ShowItems") || message.arguments().isEmpty()) {
            return false;
        }
        shown_ << message.arguments().constFirst().toStringList();
        connection.send(message.createReply());
        return true;
    }

private:
    bool registered_ = false;
    QList<QStringList> shown_;
};

} // namespace qm::e2e
