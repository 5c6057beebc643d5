#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace qm::test {

// A small HTTP server on 127.0.0.1 standing in for the exchange-rate service: it answers
// every request with the reply a test sets (or the one set for its path) and counts the
// requests.
class RateServer {
public:
    struct Reply {
        int status = 200;
        QByteArray body = {};
        int delayMs = 0;
        bool declaresLength = true;
        QByteArray location = {}; // a Location header, for redirects
        int trickleMs = 0;        // the body one byte at a time, this far apart
        bool hangsUp = false;     // the connection closed with no reply at all
    };

    RateServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    // "http://127.0.0.1:<port>", the value for QUILLMOOR_RATES_URL.
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

    void setReply(Reply reply) { reply_ = std::move(reply); }
    // The reply to requests for `path` ("/v2/latest?from=USD") only.
    void setReplyFor(const QByteArray& path, Reply reply) { byPath_.insert(path, std::move(reply)); }
    void setJson(const QByteArray& body, int status = 200) { reply_ = Reply{status, body}; }

    int requestCount() const { return static_cast<int>(requests_.size()); }
    // The request lines ("GET /latest?from=USD HTTP/1.1").
    const QList<QByteArray>& requests() const { return requests_; }

    // A reply of the service's own form.
    static QByteArray sampleReply()
    {
        return R"({"amount":1.0,"base":"USD","date":"2026-03-02","rates":{"EUR":0.9,"HKD":7.8,"JPY":150.0,"NZD":1.7}})";
    }

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = pending_[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n")) {
            return;
        }
        const QByteArray line = buffer.left(buffer.indexOf("\r\n"));
        requests_ << line;
        pending_.remove(socket);
        const Reply reply = byPath_.value(line.split(' ').value(1), reply_);
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(reply.delayMs, socket, [guard, reply] {
            if (!guard) {
                return;
            }
            if (reply.hangsUp) {
                guard->abort();
                return;
            }
            QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Reply\r\n"
                + "Content-Type: application/json\r\nConnection: close\r\n";
            if (reply.declaresLength) {
                head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
            }
            if (!reply.location.isEmpty()) {
                head += "Location: " + reply.location + "\r\n";
            }
            if (reply.trickleMs > 0) {
                guard->write(head + "\r\n");
                trickle(guard, reply.body, reply.trickleMs);
                return;
            }
            guard->write(head + "\r\n" + reply.body);
            guard->disconnectFromHost();
        });
    }

    static void trickle(QPointer<QTcpSocket> socket, QByteArray rest, int intervalMs)
    {
        if (!socket) {
            return;
        }
        if (rest.isEmpty()) {
            socket->disconnectFromHost();
            return;
        }
        socket->write(rest.left(1));
        QTimer::singleShot(intervalMs, socket,
                           [socket, rest, intervalMs] { trickle(socket, rest.mid(1), intervalMs); });
    }

    QTcpServer server_;
    Reply reply_{200, sampleReply()};
    QHash<QByteArray, Reply> byPath_;
    QList<QByteArray> requests_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

} // namespace qm::test
