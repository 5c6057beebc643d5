#include "app/App/SingleInstance.hpp"

#include <QFile>
#include <QLocalSocket>



namespace qm {

namespace {

const QByteArray kShowRequest = QByteArray(InstanceLock::showRequest);
constexpr int kConnectMs = 2000;

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent)
{
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

SingleInstance::~SingleInstance() { server_.close(); }

SingleInstance::Role SingleInstance::claim()
{
    lock_ = std::make_unique<InstanceLock>(InstanceLock::adoptOrClaim());
    switch (lock_->role()) {
    case InstanceLock::Role::primary:
        return Role::primary;
    case InstanceLock::Role::secondary:
        return Role::secondary;
    case InstanceLock::Role::alone:
        break;
    }
    problem_ = QString::fromStdString(lock_->problem());
    return Role::alone;
}

void SingleInstance::listen()
{
    if (!lock_ || lock_->role() != InstanceLock::Role::primary)
        return;
    const QString path = QFile::decodeName(QByteArray::fromStdString(lock_->socketPath()));
    // A socket file left by a crash would make listen() fail.
    QLocalServer::removeServer(path);
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_.listen(path))
        problem_ = server_.errorString();
}

bool SingleInstance::askPrimaryToShow() { return lock_ && lock_->askHolderToShow(kConnectMs); }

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
