/*
 * Guards a session through an InstanceLock and carries show requests from the socket to a signal.
 * claim() comes first, as it creates the lock the other calls read. In the primary, listen() then
 * watches the listening socket; each accepted connection gets a notifier of its own, and
 * readConnection() ends it and emits showRequested(). A secondary calls askPrimaryToShow()
 * instead.
 */
#include "app/App/SingleInstance.hpp"

#include <QSocketNotifier>
#include <unistd.h>

namespace qm {

namespace {

constexpr int kConnectMs = 2000;

} // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) { }

SingleInstance::~SingleInstance()
{
    // A QSocketNotifier does not own its descriptor, so connections still waiting for their
    // request are closed here; the notifiers themselves go as children of this object.
    for (QSocketNotifier* connection : std::as_const(connections_))
        ::close(static_cast<int>(connection->socket()));
}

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
    problem_ = QString::fromStdString(lock_->describeProblems());
    return Role::alone;
}

void SingleInstance::listen()
{
    // Does nothing before claim(), in another role or once listening. After a failure listener_ is
    // still empty, so a later call tries again.
    if (!lock_ || lock_->role() != InstanceLock::Role::primary || listener_)
        return;
    // Held beside the data alone: there is no private folder to listen in.
    if (lock_->folder().empty()) {
        problem_ = QString::fromStdString(lock_->describeProblems());
        return;
    }
    auto listening = ShowRequestListener::listen(lock_->socketPath());
    if (const auto* reason = std::get_if<std::string>(&listening)) {
        problem_ = QString::fromStdString(*reason);
        return;
    }
    listener_ = std::move(std::get<ShowRequestListener>(listening));
    listening_ = new QSocketNotifier(listener_->fd(), QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
}

std::optional<InstanceProblem> SingleInstance::askPrimaryToShow()
{
    // Without a claim there is no lock to ask through, which is reported like a holder that does
    // not answer.
    if (!lock_)
        return InstanceProblem{InstanceProblem::Kind::noAnswer, {}};
    return lock_->showHolder(kConnectMs);
}

void SingleInstance::acceptConnections()
{
    for (const int fd : listener_->acceptWaiting()) {
        auto* connection = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connections_.insert(connection);
        connect(connection, &QSocketNotifier::activated, this, [this, connection] { readConnection(connection); });
    }
}

void SingleInstance::readConnection(QSocketNotifier* connection)
{
    const int fd = static_cast<int>(connection->socket());
    const std::optional<bool> request = ShowRequestListener::readRequest(fd);
    // No result yet: the connection and its notifier stay, and the next activation reads again.
    if (!request)
        return;
    // Out of the set before the close, or the destructor would close the same descriptor number a
    // second time.
    connections_.remove(connection);
    // Switched off before its descriptor closes, and deleted later because this runs inside the
    // notifier's own signal.
    connection->setEnabled(false);
    connection->deleteLater();
    ::close(fd);
    // Anything but the one request is ignored: the socket is ours alone (0700).
    if (*request)
        emit showRequested();
}

} // namespace qm
