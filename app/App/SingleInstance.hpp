#pragma once

#include "core/Storage/FileDescriptor.hpp"

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace qm {

// One Quillmoor per user session. The first start holds a lock on a file (0600, never
// reached through a link) and listens on a socket in the user's private runtime folder; a
// later start finds the lock held, asks the running one (through the socket) to show itself,
// and ends. The lock goes with its process, so a crashed start leaves nothing to take over.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Role {
        primary,   // this process holds the session
        secondary, // another one does: ask it to show itself and end
        alone,     // no private runtime folder: run without the guard
    };

    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    Role claim();
    // Secondary only: true when the running instance took the request.
    bool askPrimaryToShow();
    // Why the guard could not be set up (Role::alone).
    const QString& problem() const { return problem_; }

signals:
    // A later start asked this one to show itself.
    void showRequested();

private:
    void acceptConnection();

    QString folder_;
    FileDescriptor lock_;
    QLocalServer server_;
    QString problem_;
};

} // namespace qm
