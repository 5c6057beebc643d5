#include "app/App/SingleInstance.hpp"

#include "platform/UserRuntimeFolder.hpp"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>

namespace qm {

namespace {

const QByteArray kShowRequest = QByteArrayLiteral("show\n");
constexpr int kConnectMs = 2000;

QString socketPath(const QString& folder) { return folder + QStringLiteral("/instance.socket"); }

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent)
{
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

SingleInstance::~SingleInstance() { server_.close(); }

SingleInstance::Role SingleInstance::claim()
{
    const auto folder = UserRuntimeFolder::ensure();
    if (const auto* error = std::get_if<RuntimeFolderError>(&folder)) {
        problem_ = error->message;
        return Role::alone;
    }
    folder_ = std::get<QString>(folder);
    lock_ = std::make_unique<QLockFile>(folder_ + QStringLiteral("/instance.lock"));
    // Stale only when its process is gone: a running instance is never taken over.
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) {
        if (lock_->error() == QLockFile::LockFailedError)
            return Role::secondary;
        problem_ = QStringLiteral("The instance lock in %1 cannot be taken").arg(folder_);
        return Role::alone;
    }
    // A socket file left by a crash would make listen() fail.
    QLocalServer::removeServer(socketPath(folder_));
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(socketPath(folder_)))
        problem_ = server_.errorString();
    return Role::primary;
}

bool SingleInstance::askPrimaryToShow()
{
    if (folder_.isEmpty())
        return false;
    // The running one may still be starting: it holds the lock before it listens.
    QDeadlineTimer deadline(kConnectMs);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(socketPath(folder_));
        if (socket.waitForConnected(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) {
            socket.write(kShowRequest);
            return socket.waitForBytesWritten(1000);
        }
        QThread::msleep(20);
    }
    return false;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Anything but the one request is ignored: the socket is ours alone (0700).
            if (socket->readAll().startsWith(kShowRequest.trimmed()))
                emit showRequested();
            socket->disconnectFromServer();
        });
    }
}

} // namespace qm
