#include "app/App/SingleInstance.hpp"

#include "core/Storage/PrivateFiles.hpp"
#include "platform/UserRuntimeFolder.hpp"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QFile>
#include <QThread>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>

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
    const QString lockPath = folder_ + QStringLiteral("/instance.lock");
    PrivateFiles::makePrivate(lockPath); // left open by an earlier version
    lock_ = FileDescriptor(
        ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    // Held while the process lives, whatever ends it; a running instance is never taken over.
    if (!lock_.isValid() || ::flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (lock_.isValid() && error == EWOULDBLOCK)
            return Role::secondary;
        lock_.reset();
        problem_ = QStringLiteral("The instance lock in %1 cannot be taken (%2)")
                       .arg(folder_, PrivateFiles::systemError(error));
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
